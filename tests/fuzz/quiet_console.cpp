// Linked into the fuzz targets of the operations, which print a line for every entry:
// what the program prints goes to /dev/null, while libFuzzer reports on standard error.
#include <fcntl.h>
#include <unistd.h>

#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  ldporter::fuzz::Check(null >= 0 && dup2(null, STDOUT_FILENO) == STDOUT_FILENO, "standard output goes to /dev/null");
  close(null);
  return 0;
}
