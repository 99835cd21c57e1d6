// A fresh folder for each test, with CurrentTextureDir naming its Textures directory
// (left for the code under test to make) and put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "cli/workspace.h"
#include "platform/platform.h"
#include "support/temp_dir.h"

namespace ldporter::testing {

class TextureDirTest : public ::testing::Test {
 protected:
  TextureDirTest() : savedTextureDir_(CurrentTextureDir) { CurrentTextureDir = WidePath(L"Textures"); }
  ~TextureDirTest() override { CurrentTextureDir = savedTextureDir_; }

  // Composed by hand: the standard library's wide form of a path depends on the locale.
  std::wstring WidePath(std::wstring_view relative) const {
    return dir_.Path().wstring() + platform::kPathSeparator + std::wstring(relative);
  }
  std::filesystem::path PathOf(const std::string& relative) const { return dir_.Path() / relative; }

  TempDir dir_;

 private:
  std::wstring savedTextureDir_;
};

}  // namespace ldporter::testing
