// ExtractTextures on disk, in a fresh folder for each test.
#include "texture/texture_extract.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "common/little_endian.h"
#include "platform/platform.h"
#include "support/case_name.h"
#include "support/temp_dir.h"
#include "support/texture_container_builder.h"
#include "texture/texture_dir_fixture.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#endif

namespace ldporter {
namespace {

using testing::BuiltTexture;
using testing::Bytes;
using Tree = std::set<std::string>;

using Failures = std::vector<TextureFailure>;
constexpr TextureFailure kCannotCreate = TextureFailure::kFileNotCreated;

// One 4×4 block, so the payload is 8 bytes and the file written from it 136.
BuiltTexture RedDxt1() { return testing::MakeTexture(6, 2, 2, 1, testing::SolidDxt1Block(testing::kRgb565Red)); }

// Extraction skips this kind without a report, yet it still takes up an index.
BuiltTexture Unsupported() { return testing::MakeTexture(2, 2, 2, 1, Bytes(16, 0x55)); }

// An 8×8 texture with two levels: four blocks of 16 bytes, then one, 80 bytes in all. The 12-byte
// extension block lies between header and payload.
BuiltTexture GreenDxt5WithExtension() {
  const Bytes levels[] = {testing::SolidDxt5Block(0x80, testing::kRgb565Green),
                          testing::SolidDxt5Block(0xFF, testing::kRgb565Blue)};
  return testing::MakeTexture(8, 3, 3, 2, testing::SolidMipChain(8, 8, levels), 12);
}

BuiltTexture Rgba2x2() {
  Bytes pixels;
  for (const Bytes& pixel : {testing::Rgba32Pixel(255, 0, 0, 255), testing::Rgba32Pixel(0, 255, 0, 128),
                             testing::Rgba32Pixel(0, 0, 255, 64), testing::Rgba32Pixel(1, 2, 3, 4)}) {
    pixels.insert(pixels.end(), pixel.begin(), pixel.end());
  }
  return testing::MakeTexture(1, 1, 1, 1, pixels);
}

// Extract leaves its files in the test's folder and Contents lists them, so a test compares the
// whole tree and also notices files or directories it did not expect.
class ExtractTexturesTest : public testing::TextureDirTest {
 protected:
  // Runs ExtractTextures on an exactly sized copy of `container`, so that a read past its
  // end is caught by the memory checkers; gives what it reported.
  std::vector<TextureFailure> Extract(const Bytes& container, std::uint32_t entry = 0, std::uint32_t sub = 0) const {
    const Bytes copy = container;  // NOLINT(performance-unnecessary-copy-initialization): its capacity is its size
    testing::TextureFailures reporter;
    ExtractTextures(copy, entry, sub, TextureDir(), reporter);
    return reporter.Failures;
  }

  // Everything in the test's folder: directories with a trailing slash.
  Tree Contents() const {
    Tree contents;
    for (const auto& item : std::filesystem::recursive_directory_iterator(dir_.Path())) {
      // generic_string gives forward slashes on each platform. The slash added to directories
      // tells a file named 0_0.dds from a directory of that name.
      std::string name = item.path().lexically_relative(dir_.Path()).generic_string();
      if (item.is_directory()) name += '/';
      contents.insert(name);
    }
    return contents;
  }
};

// The magic is at 0 and the FourCC at 84, both inside the 128 bytes that come before the pixels.
// The file must have at least 88 bytes, so callers assert its size first.
Bytes DdsMagicAndFourCC(const Bytes& file) {
  Bytes picked(file.begin(), file.begin() + 4);
  picked.insert(picked.end(), file.begin() + 84, file.begin() + 88);
  return picked;
}

TEST_F(ExtractTexturesTest, WritesEachSupportedTextureAsItsOwnFile) {
  const BuiltTexture dxt1 = RedDxt1();
  const BuiltTexture rgba = Rgba2x2();
  const Bytes container = testing::TextureContainerBuilder().Add(dxt1).Add(Unsupported()).Add(rgba).Build();

  EXPECT_EQ(Extract(container, 12, 0), Failures{});
  // The unsupported texture at index 1 leaves a gap: file names carry the index in the container,
  // not a running number of the files written.
  EXPECT_EQ(Contents(), (Tree{"Textures/", "Textures/12/", "Textures/12/0_0.dds", "Textures/12/0_2.dds"}));

  const Bytes first = testing::ReadFileBytes(PathOf("Textures/12/0_0.dds"));
  ASSERT_EQ(first.size(), 128 + dxt1.Payload.size());
  EXPECT_EQ(DdsMagicAndFourCC(first), (Bytes{'D', 'D', 'S', ' ', 'D', 'X', 'T', '1'}));
  EXPECT_EQ(Bytes(first.begin() + 128, first.end()), dxt1.Payload);

  const Bytes third = testing::ReadFileBytes(PathOf("Textures/12/0_2.dds"));
  ASSERT_EQ(third.size(), 128 + rgba.Payload.size());
  // Byte 88 holds the bit count of the DDS pixel format.
  EXPECT_EQ(LoadLe32(&third[88]), 32U);  // 32 bits a pixel
  EXPECT_EQ(Bytes(third.begin() + 128, third.end()), rgba.Payload);
}

TEST_F(ExtractTexturesTest, PayloadBehindAnExtensionBlockIsWrittenUnchanged) {
  const BuiltTexture dxt5 = GreenDxt5WithExtension();
  EXPECT_EQ(Extract(testing::TextureContainerBuilder().Add(dxt5).Build(), 3, 1), Failures{});
  const Bytes file = testing::ReadFileBytes(PathOf("Textures/3/1_0.dds"));
  // 80 is the payload alone; the extension block must not end up in the file.
  ASSERT_EQ(file.size(), 128 + 80U);
  EXPECT_EQ(Bytes(file.begin() + 128, file.end()), dxt5.Payload);
}

struct FileNameCase : testing::NamedCase<FileNameCase> {
  std::uint32_t Entry;
  std::uint32_t Sub;
  std::uint32_t Index;  // of the one supported texture; the ones before it are passed over
  std::string Expected;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TextureFileNameTest : public ExtractTexturesTest, public ::testing::WithParamInterface<FileNameCase> {};

TEST_P(TextureFileNameTest, IsEntrySubAndIndexInPlainDecimal) {
  const FileNameCase& c = GetParam();
  testing::TextureContainerBuilder builder;
  // Unsupported textures fill the places before the wanted index. They write nothing, so the tree
  // holds exactly one file.
  for (std::uint32_t i = 0; i < c.Index; ++i) builder.Add(Unsupported());
  builder.Add(RedDxt1());
  EXPECT_EQ(Extract(builder.Build(), c.Entry, c.Sub), Failures{});
  const std::string entryDir = "Textures/" + std::to_string(c.Entry) + "/";
  EXPECT_EQ(Contents(), (Tree{"Textures/", entryDir, c.Expected}));
}

// 4294967295 is the largest entry number 32 bits can hold. A signed conversion would turn it into
// -1, and a locale with digit grouping would put separators into it.
const FileNameCase kFileNameCases[] = {
    {{"EntrySevenSubTwelveTextureThree"}, 7, 12, 3, "Textures/7/12_3.dds"},
    {{"SubFileThreeOfEntryTwelve"}, 12, 3, 0, "Textures/12/3_0.dds"},
    {{"AllZero"}, 0, 0, 0, "Textures/0/0_0.dds"},
    {{"NoLeadingZerosOrGrouping"}, 4294967295U, 65535, 10, "Textures/4294967295/65535_10.dds"},
};
INSTANTIATE_TEST_SUITE_P(Names, TextureFileNameTest, ::testing::ValuesIn(kFileNameCases), testing::CaseName());

// The texture directory is made even when there is nothing to write, whereas an entry's directory
// appears only once a texture is to be written.
TEST_F(ExtractTexturesTest, NoTexturesMakesOnlyTheTextureDirectory) {
  EXPECT_EQ(Extract(testing::TextureContainerBuilder().Build(), 5), Failures{});
  EXPECT_EQ(Contents(), Tree{"Textures/"});
}

TEST_F(ExtractTexturesTest, UnsupportedKindsOnlyLeaveNoEntryDirectory) {
  EXPECT_EQ(Extract(testing::TextureContainerBuilder().Add(Unsupported()).Add(Unsupported()).Build(), 5), Failures{});
  EXPECT_EQ(Contents(), Tree{"Textures/"});
}

TEST_F(ExtractTexturesTest, ExistingDirectoriesAndFilesBesideAreKept) {
  std::filesystem::create_directories(PathOf("Textures/5"));
  testing::WriteFileBytes(PathOf("Textures/5/1_0.dds"), Bytes{1, 2, 3});
  EXPECT_EQ(Extract(testing::TextureContainerBuilder().Add(RedDxt1()).Build(), 5), Failures{});
  EXPECT_EQ(Contents(), (Tree{"Textures/", "Textures/5/", "Textures/5/0_0.dds", "Textures/5/1_0.dds"}));
  EXPECT_EQ(testing::ReadFileBytes(PathOf("Textures/5/1_0.dds")), (Bytes{1, 2, 3}));
}

TEST_F(ExtractTexturesTest, ExistingFileIsReplacedNotAppendedTo) {
  std::filesystem::create_directories(PathOf("Textures/5"));
  // The old file is far longer than the 136 new bytes, so a write that did not truncate it would
  // leave a tail and fail the size check.
  testing::WriteFileBytes(PathOf("Textures/5/0_0.dds"), Bytes(5000, 0xEE));
  EXPECT_EQ(Extract(testing::TextureContainerBuilder().Add(RedDxt1()).Build(), 5), Failures{});
  const Bytes file = testing::ReadFileBytes(PathOf("Textures/5/0_0.dds"));
  ASSERT_EQ(file.size(), 128 + 8U);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 4), (Bytes{'D', 'D', 'S', ' '}));
}

TEST_F(ExtractTexturesTest, FileThatCannotBeCreatedIsReportedAndTheNextGoesOn) {
  std::filesystem::create_directories(PathOf("Textures/5/0_0.dds"));  // a directory in the file's place
  const Bytes container = testing::TextureContainerBuilder().Add(RedDxt1()).Add(RedDxt1()).Build();
  // Only the blocked texture is reported. The second one is still written, so a failure must not
  // end the loop over the textures.
  EXPECT_EQ(Extract(container, 5), Failures{kCannotCreate});
  EXPECT_EQ(Contents(), (Tree{"Textures/", "Textures/5/", "Textures/5/0_0.dds/", "Textures/5/0_1.dds"}));
}

TEST_F(ExtractTexturesTest, EntryDirectoryThatCannotBeMadeReportsEachTexture) {
  std::filesystem::create_directories(PathOf("Textures"));
  testing::WriteFileBytes(PathOf("Textures/5"), Bytes{});  // a file in the directory's place
  const Bytes container = testing::TextureContainerBuilder().Add(RedDxt1()).Add(Unsupported()).Add(Rgba2x2()).Build();
  // Two reports for three textures: the unsupported one is passed over before any file is tried.
  // The blocking file at Textures/5 stays as it was.
  EXPECT_EQ(Extract(container, 5), (Failures{kCannotCreate, kCannotCreate}));
  EXPECT_EQ(Contents(), (Tree{"Textures/", "Textures/5"}));
}

using Builder = testing::TextureContainerBuilder;

// Damage changes the built container in place and takes positions from the builder, which still
// describes the undamaged layout. An empty Written also means that Textures/0 must not exist.
struct DamageCase : testing::NamedCase<DamageCase> {
  void (*Damage)(Bytes& container, const Builder& builder);
  Tree Written;  // files under Textures/0
};

// Damaged containers: fields pointing anywhere. Nothing is read outside the container,
// nothing is printed, and only the undamaged textures are written.
class DamagedContainerTest : public ExtractTexturesTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  DamagedContainerTest() {
    // Texture 0 is DXT1, 1 is DXT5 with an extension block, and 2 is 32-bit. The damage cases rely
    // on this order when they pick a header.
    builder_.Add(RedDxt1()).Add(GreenDxt5WithExtension()).Add(Rgba2x2());
    container_ = builder_.Build();
  }

  Builder builder_;
  Bytes container_;
};

void SetWord(Bytes& bytes, std::size_t offset, std::uint32_t value) { StoreLe32(&bytes[offset], value); }
// The value counts from the table's start at 32, so a header meant for position p needs p - 32.
void SetOffsetEntry(Bytes& bytes, std::size_t texture, std::uint32_t value) { SetWord(bytes, 32 + 4 * texture, value); }

TEST_P(DamagedContainerTest, WritesOnlyTheTexturesThatLieInside) {
  GetParam().Damage(container_, builder_);
  // Damage is not reported: the reporter hears only of files that could not be created and buffers
  // that could not be had.
  EXPECT_EQ(Extract(container_), Failures{});
  Tree expected = {"Textures/"};
  if (!GetParam().Written.empty()) expected.insert("Textures/0/");
  for (const std::string& name : GetParam().Written) expected.insert("Textures/0/" + name);
  EXPECT_EQ(Contents(), expected);
}

// Several values are chosen to look valid after 32-bit arithmetic. Offset 0xFFFFFFFF from the
// table at 32 wraps to 31. The size byte 0xFF sets both side exponents to 15, and 32768 × 32768 ×
// 4 is 2^32 bytes, which 32 bits would hold as 0, a payload that seems to fit.
const DamageCase kDamageCases[] = {
    {{"Undamaged"}, [](Bytes&, const Builder&) {}, {"0_0.dds", "0_1.dds", "0_2.dds"}},
    {{"ShorterThanItsFields"}, [](Bytes& c, const Builder&) { c.resize(19); }, {}},
    {{"TableOffsetAtTheEnd"},
     [](Bytes& c, const Builder&) { SetWord(c, 12, static_cast<std::uint32_t>(c.size())); },
     {}},
    {{"TableOffsetFarPastTheEnd"}, [](Bytes& c, const Builder&) { SetWord(c, 12, 0xFFFFFFFF); }, {}},
    {{"HugeCountWithTheTableAtTheEnd"},
     [](Bytes& c, const Builder&) {
       // The table starts four bytes before the end, so it has room for one entry whatever the
       // count says. A loop that trusted the count would run over four billion times.
       SetWord(c, 12, static_cast<std::uint32_t>(c.size() - 4));
       SetWord(c, 16, 0xFFFFFFFF);
       SetWord(c, c.size() - 4, 0);  // its one entry points at itself: a header cut by the end
     },
     {}},
    {{"HeaderOffsetPastTheEnd"},
     [](Bytes& c, const Builder&) { SetOffsetEntry(c, 1, 0x7FFFFFFF); },
     {"0_0.dds", "0_2.dds"}},
    {{"HeaderOffsetFarPastTheEnd"},
     [](Bytes& c, const Builder&) { SetOffsetEntry(c, 0, 0xFFFFFFFF); },
     {"0_1.dds", "0_2.dds"}},
    {{"HeaderInTheLastSevenBytes"},
     [](Bytes& c, const Builder&) { SetOffsetEntry(c, 2, static_cast<std::uint32_t>(c.size() - 7 - 32)); },
     {"0_0.dds", "0_1.dds"}},
    {{"ExtensionSizeFarPastTheEnd"},
     [](Bytes& c, const Builder& b) { SetWord(c, b.HeaderPosition(1) + 8, 0xFFFFFFFF); },
     {"0_0.dds", "0_2.dds"}},
    {{"Rgba32Of32768Square"},
     [](Bytes& c, const Builder& b) { c[b.HeaderPosition(2) + 2] = 0xFF; },
     {"0_0.dds", "0_1.dds"}},
    {{"Dxt5Of32768SquareFifteenLevels"},
     [](Bytes& c, const Builder& b) {
       // The high half of the first header byte is the level count, here 15, and byte 2 holds the
       // two side exponents. The largest level alone would need 2^30 bytes.
       c[b.HeaderPosition(1)] = 0xF0;
       c[b.HeaderPosition(1) + 2] = 0xFF;
     },
     {"0_0.dds", "0_2.dds"}},
    {{"MipChainPastTheEnd"},
     [](Bytes& c, const Builder& b) {
       c[b.HeaderPosition(2)] = 0xF0;  // 15 levels of a 2×2 DXT1: 120 bytes where 16 are
       c[b.HeaderPosition(2) + 1] = 6;
     },
     {"0_0.dds", "0_1.dds"}},
};
INSTANTIATE_TEST_SUITE_P(Damage, DamagedContainerTest, ::testing::ValuesIn(kDamageCases), testing::CaseName());

// The fixture is shared with the parameterized tests, but this one runs without a parameter and so
// must not call GetParam().
TEST_F(DamagedContainerTest, CutAtEveryLengthWritesTheTexturesThatFit) {
  EXPECT_EQ(Extract(container_), Failures{});
  // The files of the undamaged container serve as reference, so each shorter run is held to
  // complete files and not just to their names. They are read before the loop removes them.
  std::vector<Bytes> whole;
  for (const char* name : {"0_0.dds", "0_1.dds", "0_2.dds"})
    whole.push_back(testing::ReadFileBytes(PathOf(std::string("Textures/0/") + name)));

  // The range runs from the empty container to the full length, both included. Below 20 bytes not
  // even the fields can be read, yet the texture directory is still expected.
  for (std::size_t length = 0; length <= container_.size(); ++length) {
    // Files from the previous length would otherwise hide a texture that is no longer written.
    std::filesystem::remove_all(PathOf("Textures"));
    SCOPED_TRACE(length);
    const Bytes cut(container_.begin(), container_.begin() + static_cast<std::ptrdiff_t>(length));
    EXPECT_EQ(Extract(cut), Failures{});
    Tree expected = {"Textures/"};
    for (std::size_t i = 0; i < whole.size(); ++i) {
      // PayloadEnd is the position just past the last byte, so a cut at exactly that length keeps
      // the texture and one byte less loses it.
      if (builder_.PayloadEnd(i) > length) continue;
      expected.insert("Textures/0/");
      const std::string name = "0_" + std::to_string(i) + ".dds";
      expected.insert("Textures/0/" + name);
      EXPECT_EQ(testing::ReadFileBytes(PathOf("Textures/0/" + name)), whole[i]);
    }
    // An ASSERT, so that the first wrong length ends the test instead of repeating the failure for
    // the lengths after it.
    ASSERT_EQ(Contents(), expected);
  }
}

#if !defined(_WIN32) && !defined(__SANITIZE_ADDRESS__)
// Address space in use now, from the kernel's own count.
std::size_t AddressSpaceInUse() {
  // The first number in statm is the total program size in pages. The sum stays 0 if the file
  // cannot be read.
  std::size_t pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  return pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// Runs ExtractTextures with too little address space left for a buffer of `tooLarge`
// bytes but enough for everything else. Exits with 0 when it reported the one buffer it
// could not have, `absent` was not written and `written` was.
[[noreturn]] void ExtractWithLittleAddressSpace(const Bytes& container, std::size_t tooLarge,
                                                const std::wstring& textureDir, const std::wstring& absent,
                                                const std::wstring& written) {
  testing::TextureFailures reporter;
  // Room for the expected report is taken before the limit is set, so that recording the failure
  // needs no memory while memory is short.
  reporter.Failures.reserve(1);
  rlimit limit{};
  // The limit is what is in use now plus a quarter of the large buffer. For 64 MiB that leaves 16
  // MiB, enough for the small texture and the file handling but not for the large copy.
  limit.rlim_cur = AddressSpaceInUse() + tooLarge / 4;
  limit.rlim_max = RLIM_INFINITY;
  setrlimit(RLIMIT_AS, &limit);
  ExtractTextures(container, 0, 0, textureDir, reporter);
  // Each way to fail has its own exit code: 3 for wrong reports, 1 when the file that should be
  // absent exists, 2 when the one that should be written is missing. _Exit ends the process
  // without running destructors or exit handlers under the limit.
  if (reporter.Failures != Failures{TextureFailure::kNoMemory}) std::_Exit(3);
  std::_Exit(platform::PathExists(absent) ? 1 : platform::PathExists(written) ? 0 : 2);
}

using ExtractTexturesDeathTest = ExtractTexturesTest;

// GoogleTest runs suites whose names end in DeathTest ahead of the others.
TEST_F(ExtractTexturesDeathTest, BufferThatCannotBeHadIsReportedAndTheNextGoesOn) {
  const std::size_t payloadSize = std::size_t{4096} * 4096 * 4;  // a 4096×4096 32-bit texture
  const Bytes container = testing::TextureContainerBuilder()
                              .Add(testing::MakeTexture(1, 12, 12, 1, Bytes(payloadSize, 0x11)))
                              .Add(RedDxt1())
                              .Build();
  // The function runs in a child process, so the lowered limit ends with it and the later tests
  // are not affected. The container is built beforehand, and its 64 MiB are therefore part of the
  // address space already in use when the limit is worked out.
  EXPECT_EXIT(ExtractWithLittleAddressSpace(container, payloadSize, TextureDir(), WidePath(L"Textures/0/0_0.dds"),
                                            WidePath(L"Textures/0/0_1.dds")),
              ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace ldporter
