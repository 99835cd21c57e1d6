// A fresh folder for each test, with a Textures directory in it (left for the code under
// test to make), and a reporter that keeps what texture extraction reports.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "support/temp_dir.h"
#include "texture/texture_extract.h"

namespace ldporter::testing {

class TextureFailures final : public TextureReporter {
 public:
  void TextureFailed(TextureFailure failure) override { Failures.push_back(failure); }
  std::vector<TextureFailure> Failures;
};

class TextureDirTest : public ::testing::Test {
 protected:
  std::wstring TextureDir() const { return WidePath(L"Textures"); }

  // Composed by hand: the standard library's wide form of a path depends on the locale.
  std::wstring WidePath(std::wstring_view relative) const {
    return dir_.Path().wstring() + platform::kPathSeparator + std::wstring(relative);
  }
  std::filesystem::path PathOf(const std::string& relative) const { return dir_.Path() / relative; }

  TempDir dir_;
};

}  // namespace ldporter::testing
