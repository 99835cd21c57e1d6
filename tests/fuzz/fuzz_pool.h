// The thread pool the fuzz targets hand to the codec: a few threads, so that the inputs
// also go through the paths that spread records and pieces over threads.
#pragma once

#include "common/thread_pool.h"

namespace ldporter::fuzz {

inline ThreadPool& FuzzPool() {
  static ThreadPool pool(3);
  return pool;
}

}  // namespace ldporter::fuzz
