// Takes the program to test from the command line, then runs the tests:
//   ldporter_e2e_tests --program=<path> --lock-holder=<path> [--wine-prefix=<dir> --wine-arch=win64|win32]
//   ldkit_e2e_tests --program=<ldkit> --companion=<ldporter of the same build> [...]
#include <gtest/gtest.h>

#include <string_view>

#include "support/program_runner.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  ldporter::testing::ProgramUnderTest& program = ldporter::testing::TheProgram();
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    auto take = [&argument](std::string_view key, std::string& into) {
      if (!argument.starts_with(key)) return false;
      into = argument.substr(key.size());
      return true;
    };
    if (!take("--program=", program.Program) && !take("--companion=", program.Companion) &&
        !take("--lock-holder=", program.LockHolder) && !take("--wine-prefix=", program.WinePrefix) &&
        !take("--wine-arch=", program.WineArch)) {
      std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
      return 2;
    }
  }
  return RUN_ALL_TESTS();
}
