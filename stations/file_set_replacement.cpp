// Files replaced together: every text written to a temporary file first, then the renames,
// each undone from the texts read before should a later one fail.
#include "stations/file_set_replacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

namespace dialgp {
namespace {

namespace fs = std::filesystem;

// The permissions open(2) gives a new file: 0666 less the process's umask.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666) & ~mask;
}

std::string Reason(int error) { return std::strerror(error); }

// The temporary files of a replacement, removed at the end unless renamed into place.
class Temporaries {
 public:
  Temporaries() = default;
  Temporaries(const Temporaries&) = delete;
  Temporaries& operator=(const Temporaries&) = delete;
  ~Temporaries() {
    for (const std::string& path : paths_) {
      if (!path.empty()) ::unlink(path.c_str());
    }
  }

  // `text` written and synced to a new file beside `target`, with the permissions of
  // `modeOf` (of a new file when there is none): its index, or nullopt with `message` set.
  // `fail` makes the write fail as a full disk would.
  std::optional<std::size_t> Write(const fs::path& target, const fs::path& modeOf,
                                   const std::string& text, bool fail, std::string& message) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "." + name at -O3.
    std::string hidden(".");
    hidden += target.filename().string();
    hidden += ".XXXXXX";
    std::string pattern = (target.parent_path() / hidden).string();
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) {
      message = "cannot write " + target.string() + ": " + Reason(errno);
      return std::nullopt;
    }
    paths_.push_back(pattern);
    int error = fail ? ENOSPC : 0;
    struct stat existing {};
    const mode_t mode =
        ::stat(modeOf.c_str(), &existing) == 0 ? existing.st_mode & 07777 : NewFileMode();
    if (error == 0 && ::fchmod(descriptor, mode) != 0) error = errno;
    for (std::size_t done = 0; error == 0 && done < text.size();) {
      const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
      if (written < 0 && errno != EINTR) error = errno;
      if (written > 0) done += static_cast<std::size_t>(written);
    }
    if (error == 0 && ::fsync(descriptor) != 0) error = errno;
    if (::close(descriptor) != 0 && error == 0) error = errno;
    if (error != 0) {
      message = "cannot write " + target.string() + ": " + Reason(error);
      return std::nullopt;
    }
    return paths_.size() - 1;
  }

  // The temporary file of `index` renamed over `target`.
  bool Rename(std::size_t index, const fs::path& target, bool fail, std::string& message) {
    const int error = fail ? EIO : ::rename(paths_[index].c_str(), target.c_str()) == 0 ? 0 : errno;
    if (error != 0) {
      message = "cannot replace " + target.string() + ": " + Reason(error);
      return false;
    }
    paths_[index].clear();
    return true;
  }

 private:
  std::vector<std::string> paths_;
};

// A file's text, nullopt (with `message`) when it cannot be read.
std::optional<std::string> ReadText(const fs::path& path, std::string& message) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  if (in) text << in.rdbuf();
  if (!in || in.bad()) {
    message = "cannot read " + path.string();
    return std::nullopt;
  }
  return std::move(text).str();
}

// A rename done, with what its target held before (nullopt: nothing).
struct Done {
  fs::path target;
  std::optional<std::string> before;
};

// Every rename done put back, latest first; false, with what could not be, if one fails.
bool Undo(const std::vector<Done>& done, std::string& failures) {
  bool ok = true;
  for (auto step = done.rbegin(); step != done.rend(); ++step) {
    std::string message;
    if (step->before) {
      Temporaries restore;
      const std::optional<std::size_t> index =
          restore.Write(step->target, step->target, *step->before, false, message);
      if (index && restore.Rename(*index, step->target, false, message)) continue;
    } else if (::unlink(step->target.c_str()) == 0) {
      continue;
    } else {
      message = "cannot remove " + step->target.string() + ": " + Reason(errno);
    }
    failures += "; " + message;
    ok = false;
  }
  return ok;
}

bool Unchanged(std::string& message) {
  message += "; no file was changed";
  return false;
}

}  // namespace

bool ReplaceFilesTogether(const std::vector<FileReplacement>& files, std::string& message,
                          const ReplacementFault& fault) {
  const auto fails = [&](ReplacementStep step, std::size_t file) {
    return fault && fault(step, file);
  };
  struct Kept {
    fs::path path;                      // NAME~
    std::optional<std::string> before;  // its text as it was
    std::size_t temporary = 0;
  };
  Temporaries temporaries;
  // A file that is a symbolic link stays one: the file it points to is replaced.
  std::vector<fs::path> targets;
  for (const FileReplacement& file : files) {
    std::error_code error;
    const fs::path resolved = fs::is_symlink(file.path, error) ? fs::canonical(file.path, error)
                                                                : file.path;
    targets.push_back(error ? file.path : resolved);
  }
  std::vector<std::size_t> written(files.size());
  std::vector<std::optional<Kept>> kept(files.size());

  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::optional<std::size_t> index =
        temporaries.Write(targets[i], targets[i], files[i].after,
                          fails(ReplacementStep::WriteNew, i), message);
    if (!index) return Unchanged(message);
    written[i] = *index;
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!files[i].before) continue;
    Kept& keep = kept[i].emplace();
    keep.path = files[i].path;
    keep.path += "~";
    std::error_code error;
    const fs::file_status status = fs::symlink_status(keep.path, error);
    if (fs::exists(status)) {
      if (!fs::is_regular_file(status)) {
        message = keep.path.string() + ": is in the way of the previous file (not a plain file)";
        return Unchanged(message);
      }
      keep.before = ReadText(keep.path, message);
      if (!keep.before) return Unchanged(message);
    }
    const std::optional<std::size_t> index = temporaries.Write(
        keep.path, targets[i], *files[i].before, fails(ReplacementStep::WriteKept, i), message);
    if (!index) return Unchanged(message);
    keep.temporary = *index;
  }

  // Nothing has changed yet. Each rename from here on is undone should a later one fail.
  std::vector<Done> done;
  const auto renameOrUndo = [&](std::size_t index, const fs::path& target,
                                const std::optional<std::string>& before, bool fail) {
    if (temporaries.Rename(index, target, fail, message)) {
      done.push_back({target, before});
      return true;
    }
    std::string failures;
    message += Undo(done, failures) ? "; every file was put back as it was"
                                    : "; and not every file could be put back" + failures;
    return false;
  };
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (kept[i] && !renameOrUndo(kept[i]->temporary, kept[i]->path, kept[i]->before,
                                 fails(ReplacementStep::KeepPrevious, i))) {
      return false;
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!renameOrUndo(written[i], targets[i], files[i].before,
                      fails(ReplacementStep::PutInPlace, i))) {
      return false;
    }
  }
  return true;
}

}  // namespace dialgp
