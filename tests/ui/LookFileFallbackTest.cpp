// Look files that name no usable frame, or areas of no size, give the
// built-in layout with a warning naming the value - never a frame a few
// pixels wide; unknown colours and fonts are named.

#include <gtest/gtest.h>

#include <string>

#include "config/ConfigTestSupport.h"
#include "config/XmlTestFiles.h"
#include "platform/StringUtil.h"
#include "support/TestPaths.h"
#include "ui/style/DialogUnitConverter.h"
#include "ui/style/MainDialogConfigData.h"
#include "ui/style/MainDialogConfigParser.h"
#include "ui/style/StyleConfigData.h"
#include "ui/style/StyleConfigParser.h"

namespace {

// One point is one pixel and one dialog unit: the layouts read as written.
constexpr double kOne = 1.0;

// The three authored areas that follow the frame in every case. They reach right 540 and bottom
// 420, the frame size every case expects, and the banner's bottom of 88 is checked to stay
// unchanged.
const std::string kAreas =
    "<TitleBar Left=\"0\" Top=\"0\" Right=\"540\" Bottom=\"28\" />"
    "<Banner Left=\"0\" Top=\"28\" Right=\"540\" Bottom=\"88\" />"
    "<LeftImage Left=\"0\" Top=\"88\" Right=\"120\" Bottom=\"420\" />";
// Written after MainDialog in every document, so the cases differ only in MainDialog's content.
const std::string kPreInstall =
    "<PreInstallDialog><Dialog Left=\"0\" Top=\"0\" Right=\"330\" Bottom=\"210\" /></PreInstallDialog>";

// One frame to try: a missing, empty, inverted, unreadable, negative or too small Dialog element,
// a text that its warning has to contain exactly once, and the rectangle the record has to hold
// afterwards.
struct FrameCase {
  const char* name;
  std::string frame;    // the MainDialog/Dialog element as written ("" for none)
  const wchar_t* warning;  // what the warning names
  RECT expected;        // the frame used
};
// gtest prints the parameter through this overload, so a failure names the case instead of dumping
// the struct's bytes.
void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }

class LookFileFrame : public ::testing::TestWithParam<FrameCase> {};

// The frame is written before the areas inside MainDialog. A bad frame must not stop the parse,
// and it must leave the areas as they were.
TEST_P(LookFileFrame, FallsBackToTheBuiltInFrameWithAWarning) {
  const FrameCase& c = GetParam();
  const std::wstring folder = testsupport::MakeScratchFolder(L"LookFileFrame");
  CDialogUnitConverter converter;
  converter.SetFactors(kOne, kOne, kOne);
  CMainDialogConfigData record;
  CMainDialogConfigParser parser(record, converter);
  // The capture starts before StartParse so the parse's warnings are collected. IsActive is
  // asserted so that a count of zero cannot come from a capture that never started.
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  ASSERT_TRUE(parser.StartParse(configtest::WriteXml(
      folder, L"main.xml", "<Main><MainDialog>" + c.frame + kAreas + "</MainDialog>" + kPreInstall + "</Main>")));
  const RECT* frame = record.GetMainDialogRect(kAreaDialog);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->left, c.expected.left);
  EXPECT_EQ(frame->top, c.expected.top);
  EXPECT_EQ(frame->right, c.expected.right);
  EXPECT_EQ(frame->bottom, c.expected.bottom);
  // The authored areas stay as written.
  ASSERT_NE(record.GetMainDialogRect(kAreaBanner), nullptr);
  EXPECT_EQ(record.GetMainDialogRect(kAreaBanner)->bottom, 88);
  // Exactly one warning per file names MainDialog, even when a case has several faults, such as a
  // Dialog with no attributes at all. The warning names the look file ConfigForMainDialog.xml, not
  // the scratch name main.xml.
  EXPECT_EQ(log.Count(L"WARNING:\tConfigForMainDialog.xml: MainDialog"), 1u) << platform::WideToUtf8(log.Text());
  EXPECT_EQ(log.Count(c.warning), 1u) << platform::WideToUtf8(log.Text());
  testsupport::RemoveFolder(folder);
}

// Every case expects the same 0,0,540,420 frame. The lambda names each test after its case's name.
INSTANTIATE_TEST_SUITE_P(
    Frames, LookFileFrame,
    ::testing::Values(
        FrameCase{"Missing", "", L"MainDialog names no frame area (Dialog); a frame of 540 x 420 points is used.",
                  {0, 0, 540, 420}},
        FrameCase{"ZeroSized", "<Dialog Left=\"0\" Top=\"0\" Right=\"0\" Bottom=\"0\" />",
                  L"MainDialog/Dialog cannot be used (Left=0 Top=0 Right=0 Bottom=0 is no area of positive size)",
                  {0, 0, 540, 420}},
        FrameCase{"Inverted", "<Dialog Left=\"540\" Top=\"420\" Right=\"0\" Bottom=\"0\" />",
                  L"Left=540 Top=420 Right=0 Bottom=0 is no area of positive size", {0, 0, 540, 420}},
        FrameCase{"NotANumber", "<Dialog Left=\"0\" Top=\"0\" Right=\"wide\" Bottom=\"420\" />",
                  L"MainDialog/Dialog cannot be used (Right=\"wide\" is not a number)", {0, 0, 540, 420}},
        FrameCase{"WithoutAttributes", "<Dialog />", L"(it has no Left)", {0, 0, 540, 420}},
        FrameCase{"Negative", "<Dialog Left=\"-20\" Top=\"0\" Right=\"540\" Bottom=\"420\" />",
                  L"Left=-20 Top=0 Right=540 Bottom=420", {0, 0, 540, 420}},
        FrameCase{"TooSmall", "<Dialog Left=\"0\" Top=\"0\" Right=\"6\" Bottom=\"6\" />",
                  L"MainDialog/Dialog of 6 x 6 points is too small for a page; a frame of 540 x 420 points is used.",
                  {0, 0, 540, 420}}),
    [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

// The banner's Top of 88 is below its Bottom of 28 and its Right equals its Left, so it has no
// size. There is no Dialog element, and the billboard reaches 700 by 500.
TEST(LookFileAreas, AnAreaOfNoSizeIsTheBuiltInOneAndAMissingFrameGrowsToHoldTheAreas) {
  const std::wstring folder = testsupport::MakeScratchFolder(L"LookFileAreas");
  CDialogUnitConverter converter;
  converter.SetFactors(kOne, kOne, kOne);
  CMainDialogConfigData record;
  CMainDialogConfigParser parser(record, converter);
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  ASSERT_TRUE(parser.StartParse(configtest::WriteXml(
      folder, L"main.xml",
      "<Main><MainDialog><Banner Left=\"0\" Top=\"88\" Right=\"0\" Bottom=\"28\" />"
      "<BillBoard Left=\"10\" Top=\"10\" Right=\"700\" Bottom=\"500\" /></MainDialog>" +
          kPreInstall + "</Main>")));
  const RECT* banner = record.GetMainDialogRect(kAreaBanner);
  ASSERT_NE(banner, nullptr);
  // The banner gets the built-in rectangle, 0..540 across and 28..88 down, and not its authored
  // values swapped round.
  EXPECT_EQ(banner->top, 28);
  EXPECT_EQ(banner->bottom, 88);
  EXPECT_EQ(banner->right, 540);
  const RECT* frame = record.GetMainDialogRect(kAreaDialog);
  ASSERT_NE(frame, nullptr);
  // With no frame written, the frame grows to the right and bottom of the widest area, 700 x 500,
  // instead of the 540 x 420 used in the frame cases.
  EXPECT_EQ(frame->right, 700);
  EXPECT_EQ(frame->bottom, 500);
  // The warning quotes the banner's values as written.
  EXPECT_EQ(log.Count(L"MainDialog/Banner cannot be used (Left=0 Top=88 Right=0 Bottom=28"), 1u);
  EXPECT_EQ(log.Count(L"a frame of 700 x 500 points is used."), 1u);
  testsupport::RemoveFolder(folder);
}

// Wite is used twice (Dialog/Standard and Button/Standard), the font Bold twice (Button/Standard
// and Button/Over), and the missing face by both Odd and Odder. Each has to be named once, at its
// first use.
TEST(LookFileStyles, UnknownColoursFontsAndFacesAreNamedOnce) {
  const std::wstring folder = testsupport::MakeScratchFolder(L"LookFileStyles");
  CStyleConfigData record;
  CStyleConfigParser parser(record);
  modeltest::LogCapture log;
  ASSERT_TRUE(log.IsActive());
  ASSERT_TRUE(parser.StartParse(configtest::WriteXml(
      folder, L"style.xml",
      "<Style><ColorThemes><White R=\"255\" G=\"255\" B=\"255\" /></ColorThemes>"
      "<Fonts><Normal Name=\"Tahoma\" Size=\"8\" /><Odd Name=\"No Such Face 4711\" Size=\"8\" />"
      "<Odder Name=\"No Such Face 4711\" Size=\"9\" /></Fonts>"
      "<Controls><Dialog><Standard ColorFront=\"Wite\" ColorEdge=\"White\" FontName=\"Normal\" /></Dialog>"
      "<Button><Standard ColorFront=\"Wite\" FontName=\"Bold\" /><Over ColorEdge=\"White\" FontName=\"Bold\" />"
      "</Button></Controls></Style>")));
  // Seeded with a colour that is not black, so the check below shows that GetDialogColour wrote
  // black for the undefined colour rather than leaving the value as it was.
  COLORREF background = RGB(1, 2, 3);
  EXPECT_TRUE(record.GetDialogColour(background));
  EXPECT_EQ(background, RGB(0, 0, 0));
  EXPECT_EQ(log.Count(L"WARNING:\tStyleConfig.xml: the colour Wite (Controls/Dialog/Standard ColorFront) is not "
                      L"defined in ColorThemes; black is used."),
            1u);
  EXPECT_EQ(log.Count(L"the colour Wite"), 1u);
  EXPECT_EQ(log.Count(L"WARNING:\tStyleConfig.xml: the font Bold (Controls/Button/Standard) is not defined in Fonts"),
            1u);
  EXPECT_EQ(log.Count(L"the font Bold"), 1u);
  // Normal is defined and uses Tahoma, so it gets no warning.
  EXPECT_EQ(log.Count(L"the font Normal"), 0u);
  EXPECT_EQ(log.Count(L"WARNING:\tStyleConfig.xml: the font face \"No Such Face 4711\" (Fonts/Odd) is not installed"),
            1u);
  EXPECT_EQ(log.Count(L"No Such Face 4711"), 1u);
  testsupport::RemoveFolder(folder);
}

}  // namespace
