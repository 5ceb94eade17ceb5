// The rows of a batch converted on several threads at once: each worker takes the next rows
// of the batch until none is left, and the caller, told when the batch is done, writes its
// rows in input order. One job converts on the calling thread, as a run without threads does.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace dialgp {

class ParallelBatches {
 public:
  // `convert(worker, row)` converts one row of the batch in hand; each worker, numbered from 0
  // to jobs - 1, converts its rows one after another, so that what a worker keeps between
  // rows needs no lock.
  using Convert = std::function<void(int worker, std::size_t row)>;

  ParallelBatches(int jobs, Convert convert);
  ~ParallelBatches();
  ParallelBatches(const ParallelBatches&) = delete;
  ParallelBatches& operator=(const ParallelBatches&) = delete;

  // Starts converting rows 0 to rows - 1 of a batch and returns; with one job it converts
  // them before it returns. A batch is started only once the one before it is done.
  void Start(std::size_t rows);
  // Waits until every row of the started batch is converted.
  void Wait();

 private:
  void Work(int worker);

  Convert convert_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable started_;
  std::condition_variable done_;
  std::size_t rows_ = 0;      // rows of the batch in hand
  std::size_t next_ = 0;      // the next row no worker has taken
  std::size_t busy_ = 0;      // workers still converting rows of it
  std::size_t batch_ = 0;     // batches started
  bool stopping_ = false;
};

}  // namespace dialgp
