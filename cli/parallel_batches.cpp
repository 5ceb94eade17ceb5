// Workers that take rows of the batch in hand in small runs, under one lock.
#include "cli/parallel_batches.h"

#include <algorithm>
#include <utility>

namespace dialgp {
namespace {

// A worker takes at most this many rows at a time, so that the lock is rarely in the way,
// and fewer as the batch runs out: a share of what is left, down to one row, so that the
// batch's end finds the workers near done together even when a few rows cost far more.
constexpr std::size_t kMostRowsPerTake = 16;

}  // namespace

ParallelBatches::ParallelBatches(int jobs, Convert convert) : convert_(std::move(convert)) {
  if (jobs <= 1) return;
  threads_.reserve(static_cast<std::size_t>(jobs));
  for (int worker = 0; worker < jobs; ++worker) {
    threads_.emplace_back([this, worker] { Work(worker); });
  }
}

ParallelBatches::~ParallelBatches() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  started_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

void ParallelBatches::Start(std::size_t rows) {
  if (threads_.empty()) {
    for (std::size_t row = 0; row < rows; ++row) convert_(0, row);
    return;
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    rows_ = rows;
    next_ = 0;
    busy_ = threads_.size();
    ++batch_;
  }
  started_.notify_all();
}

void ParallelBatches::Wait() {
  if (threads_.empty()) return;
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return busy_ == 0; });
}

void ParallelBatches::Work(int worker) {
  std::size_t seen = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    started_.wait(lock, [&] { return stopping_ || batch_ != seen; });
    if (stopping_) return;
    seen = batch_;
    while (next_ < rows_) {
      const std::size_t first = next_;
      const std::size_t share = (rows_ - first) / (2 * threads_.size());
      const std::size_t last = first + std::clamp<std::size_t>(share, 1, kMostRowsPerTake);
      next_ = last;
      lock.unlock();
      for (std::size_t row = first; row < last; ++row) convert_(worker, row);
      lock.lock();
    }
    if (--busy_ == 0) done_.notify_one();
  }
}

}  // namespace dialgp
