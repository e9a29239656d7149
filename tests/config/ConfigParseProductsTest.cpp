/*
 * Checks how the ProductList section of SetupConfig.xml becomes product groups, products, WiX
 * sources and wizard languages on the parsed record. Each test builds XML text and places it in a
 * SetupConfigSections value. It then runs Parse from the SetupConfigTest fixture and reads the
 * result back through record_ and the Groups and Products helpers. Tests that parse more than once
 * call ResetRecord before every Parse, so each case starts from a fresh record. LogCapture counts
 * the warning and error lines that a case must log exactly once.
 */
#include <gtest/gtest.h>

#include "ConfigTestSupport.h"
#include "SetupConfigFixture.h"
#include "config/ILocalizationSetting.h"
#include "config/WixFileContainer.h"

namespace {

using configtest::SetupConfigSections;
using modeltest::LogCapture;

// Wraps the given ProductGroup markup, unchanged, in a ProductList element, so each test writes
// only its groups.
std::string ProductList(const std::string& groups) { return "<ProductList>" + groups + "</ProductList>"; }

// Fixture that adds a one-product shortcut to the shared setup-configuration fixture.
class ConfigParseProducts : public configtest::SetupConfigTest {
 protected:
  // Parses a list holding one ordinary group with this product element.
  IProductAttributes* ParseOne(const std::string& product, const std::string& groupAttributes = "Sequence=\"1\"") {
    // Reset first: tests call this helper repeatedly in a loop, and each parse must not see
    // products left by the one before.
    ResetRecord();
    SetupConfigSections sections;
    sections.products = ProductList("<ProductGroup " + groupAttributes + ">" + product + "</ProductGroup>");
    // A failed parse gives nullptr, and so does a parse yielding zero or several products, so
    // callers assert non-null before reading attributes.
    if (!Parse(sections)) return nullptr;
    auto products = Products();
    return products.size() == 1 ? products[0] : nullptr;
  }
};

// Groups come out ordered by Sequence, not by document order, and products are ordered numerically
// inside their group. Each key joins the group's Sequence text and the product's Sequence text as
// written, so "02" keeps its zero in 2_02 yet sorts after 1.
TEST_F(ConfigParseProducts, GroupsAndProductsSortedWithKeysFromTheSequenceTexts) {
  SetupConfigSections sections;
  sections.products = ProductList(
      "<ProductGroup DisplayName=\"Second\" Sequence=\"2\" ShowInUI=\"YES\">"
      "<Product Sequence=\"02\" ProductName=\"B2\"/><Product Sequence=\"1\" ProductName=\"B1\"/></ProductGroup>"
      "<ProductGroup DisplayName=\"First\" Sequence=\"1\"><Product Sequence=\"7\" ProductName=\"A7\"/></ProductGroup>");
  ASSERT_TRUE(Parse(sections));
  auto groups = Groups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]->GetDisplayName(), L"First");
  // A group without ShowInUI is not shown.
  EXPECT_FALSE(groups[0]->IsShownInUI());
  EXPECT_EQ(groups[1]->GetDisplayName(), L"Second");
  EXPECT_TRUE(groups[1]->IsShownInUI());
  EXPECT_TRUE(groups[1]->GetConfiguredShowInUI());
  auto products = Products();
  ASSERT_EQ(products.size(), 3u);
  // Expected order with keys: group 1 (A7) first, then group 2's products with Sequence 1 and then
  // 02.
  const std::pair<const wchar_t*, const wchar_t*> expected[] = {{L"A7", L"1_7"}, {L"B1", L"2_1"}, {L"B2", L"2_02"}};
  for (size_t i = 0; i < products.size(); ++i) {
    EXPECT_EQ(products[i]->GetProductName(), expected[i].first);
    EXPECT_EQ(products[i]->GetKey(), expected[i].second);
  }
}

// The mere presence of a kind attribute sets the kind, whatever its value, so "" and "no" both
// count. When two are given, the later attribute in the element wins, and attribute names are case
// sensitive.
TEST_F(ConfigParseProducts, GroupKindFromItsAttributes) {
  const struct {
    const char* attributes;
    int kind;
  } cases[] = {
      {"", kGroupKindOrdinary},
      {"Prerequisites=\"\"", kGroupKindPrerequisites},
      {"SetupInitializer=\"no\"", kGroupKindSetupInitializer},
      {"PostInstallProduct=\"1\"", kGroupKindPostInstallProduct},
      {"UninstallProducts=\"true\"", kGroupKindUninstallProducts},
      {"Prerequisites=\"1\" UninstallProducts=\"1\"", kGroupKindUninstallProducts},
      {"UninstallProducts=\"1\" Prerequisites=\"1\"", kGroupKindPrerequisites},
      {"prerequisites=\"1\"", kGroupKindOrdinary},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attributes);
    ResetRecord();
    SetupConfigSections sections;
    sections.products = ProductList(std::string("<ProductGroup Sequence=\"1\" ") + c.attributes +
                                    "><Product Sequence=\"1\"/></ProductGroup>");
    ASSERT_TRUE(Parse(sections));
    // Walks the record's group list directly; with one group in the XML, the first GetNextGroup
    // after ResetIteration is that group.
    IProductGroupList* groups = record_->GetProductGroupList();
    ASSERT_NE(groups, nullptr);
    groups->ResetIteration();
    IProductGroup* group = groups->GetNextGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->GetGroupKind(), c.kind);
  }
}

// Sets every known attribute at once. Boolean texts in several spellings (yes, TRUE, Yes, true)
// read as true and no/false as false, XML entities are decoded, and the unknown attribute is
// ignored without failing the parse.
TEST_F(ConfigParseProducts, EveryProductAttributeReachesTheProduct) {
  IProductAttributes* p = ParseOne(
      "<Product MainProduct=\"yes\" Rollback=\"TRUE\" WixSource=\"false\" Id=\"{11111111-2222-3333-4444-555555555555}\" "
      "MainProductPatch=\"true\" Type=\"msp\" Sequence=\"3\" SpaceRequired=\"2048\" TimeOut=\"600|120\" "
      "ProductName=\"Acme Core\" Location=\"Packages\\Core.msp\" InstallCommand=\"REINSTALL=ALL\" "
      "UninstallCommand=\"REMOVE=ALL\" RepairCommand=\"REINSTALLMODE=omus\" PropertyName=\"CORE\" "
      "Condition=\"VersionNT &gt;= 600\" Reboot=\"CONDITIONAL\" FailureExitCode=\"1603\" EnableCancel=\"no\" "
      "ShowAbortDialog=\"Yes\" SilentInstallCommand=\"/quiet\" CheckMSIMutex=\"true\" "
      "WarningExitCode=\"reboot&lt;&gt;3010,,busy&lt;&gt;1618\" InformationalExitCode=\"info&lt;&gt;5\" "
      "Unknown=\"x\"/>");
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->IsMainProduct());
  EXPECT_TRUE(p->IsRollback());
  EXPECT_FALSE(p->IsWixSource());
  EXPECT_TRUE(p->IsMainProductPatch());
  EXPECT_EQ(p->GetId(), L"{11111111-2222-3333-4444-555555555555}");
  EXPECT_EQ(p->GetProductType(), kProductTypeMsp);
  EXPECT_EQ(p->GetSequence(), 3);
  EXPECT_EQ(p->GetSpaceRequired(), 2048);
  // TimeOut "600|120" splits at the bar into the time-out 600 and the progress time-out 120.
  EXPECT_EQ(p->GetTimeOut(), 600);
  EXPECT_EQ(p->GetProgressTimeOut(), 120);
  EXPECT_EQ(p->GetProductName(), L"Acme Core");
  EXPECT_EQ(p->GetLocation(), L"Packages\\Core.msp");
  EXPECT_EQ(p->GetInstallCommand(), L"REINSTALL=ALL");
  EXPECT_EQ(p->GetUninstallCommand(), L"REMOVE=ALL");
  EXPECT_EQ(p->GetRepairCommand(), L"REINSTALLMODE=omus");
  EXPECT_EQ(p->GetPropertyName(), L"CORE");
  EXPECT_EQ(p->GetCondition(), L"VersionNT >= 600");
  EXPECT_EQ(p->GetReboot(), L"CONDITIONAL");
  EXPECT_EQ(p->GetFailureExitCode(), L"1603");
  EXPECT_FALSE(p->IsCancelEnabled());
  EXPECT_TRUE(p->IsShowAbortDialog());
  EXPECT_EQ(p->GetSilentInstallCommand(), L"/quiet");
  EXPECT_TRUE(p->IsCheckMSIMutex());
  // WarningExitCode holds comma-separated name<>code pairs; the empty entry between the two commas
  // is skipped, and both 3010 and 1618 are found.
  EXPECT_TRUE(p->IsWarningExitCode(3010));
  EXPECT_TRUE(p->IsWarningExitCode(1618));
  EXPECT_TRUE(p->IsInformationalExitCode(5));
  // Codes are kept per list: 3010 is a warning code here, not an informational one.
  EXPECT_FALSE(p->IsInformationalExitCode(3010));
  // A main product also copies its uninstall command and location onto the record.
  EXPECT_EQ(record_->GetMainProductUninstallCommand(), L"REMOVE=ALL");
  EXPECT_EQ(record_->GetMainProductLocation(), L"Packages\\Core.msp");
}

// TimeOut absent or empty gives -1 for both values, and one number sets both. Empty pieces between
// bars are skipped, so "|600||120|" reads as 600 then 120, and a non-numeric piece reads as 0.
TEST_F(ConfigParseProducts, TimeOutForms) {
  const struct {
    const char* attribute;
    int timeOut;
    int progressTimeOut;
  } cases[] = {
      {"", -1, -1},
      {"TimeOut=\"600\"", 600, 600},
      {"TimeOut=\"600|120\"", 600, 120},
      {"TimeOut=\"|600||120|\"", 600, 120},
      {"TimeOut=\"\"", -1, -1},
      {"TimeOut=\"abc|5\"", 0, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    IProductAttributes* p = ParseOne(std::string("<Product Sequence=\"1\" ") + c.attribute + "/>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetTimeOut(), c.timeOut);
    EXPECT_EQ(p->GetProgressTimeOut(), c.progressTimeOut);
  }
}

// Type is matched case-insensitively against exe, registry, msp and msi; absent or unknown text
// such as Script falls back to msi.
TEST_F(ConfigParseProducts, TypeTexts) {
  const struct {
    const char* attribute;
    int type;
  } cases[] = {
      {"", kProductTypeMsi},           {"Type=\"exe\"", kProductTypeExe},         {"Type=\"EXE\"", kProductTypeExe},
      {"Type=\"registry\"", kProductTypeRegistry}, {"Type=\"Msp\"", kProductTypeMsp}, {"Type=\"MSI\"", kProductTypeMsi},
      {"Type=\"Script\"", kProductTypeMsi},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attribute);
    IProductAttributes* p = ParseOne(std::string("<Product Sequence=\"1\" ") + c.attribute + "/>");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetProductType(), c.type);
  }
}

// EnableCancel defaults by group kind: off in prerequisite, post-install and setup-initializer
// groups, on in uninstall and ordinary groups. An explicit value overrides the default either way.
TEST_F(ConfigParseProducts, CancelDefaultsByGroupKind) {
  const struct {
    const char* groupAttributes;
    const char* enableCancel;
    bool cancelEnabled;
  } cases[] = {
      {"Sequence=\"1\" Prerequisites=\"1\"", "", false},
      {"Sequence=\"1\" PostInstallProduct=\"1\"", "", false},
      {"Sequence=\"1\" SetupInitializer=\"1\"", "", false},
      {"Sequence=\"1\" UninstallProducts=\"1\"", "", true},
      {"Sequence=\"1\"", "", true},
      {"Sequence=\"1\" Prerequisites=\"1\"", "EnableCancel=\"Yes\"", true},
      {"Sequence=\"1\"", "EnableCancel=\"false\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.groupAttributes) + " " + c.enableCancel);
    IProductAttributes* p = ParseOne(std::string("<Product Sequence=\"1\" ") + c.enableCancel + "/>", c.groupAttributes);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->IsCancelEnabled(), c.cancelEnabled);
  }
}

// For a repeated language Id the first MstFile is kept, so 1031 keeps 1031.mst rather than
// second.mst. A language without MstFile gives an empty transform.
TEST_F(ConfigParseProducts, ProductTransformsPerLanguage) {
  IProductAttributes* p = ParseOne(
      "<Product Sequence=\"1\"><LocalizationSetting>"
      "<Language Id=\"1031\" Name=\"Deutsch\" MstFile=\"Transforms\\1031.mst\"/>"
      "<Language Id=\"1031\" MstFile=\"Transforms\\second.mst\"/>"
      "<Language Id=\"1036\"/>"
      "</LocalizationSetting></Product>");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->GetTransformForLanguage(1031), L"Transforms\\1031.mst");
  EXPECT_EQ(p->GetTransformForLanguage(1036), L"");
  // Languages of a product that is not the WiX source are not wizard languages.
  EXPECT_EQ(record_->GetLocalizationSettings(), nullptr);
  EXPECT_EQ(record_->GetWixSourceProduct(), nullptr);
}

// A WixSource product exposes its WixFile paths in document order through the record's file
// container. It also turns its Language elements into the wizard's languages, while still giving
// its own per-language transform.
TEST_F(ConfigParseProducts, WixSourceProductGivesSourcesAndWizardLanguages) {
  IProductAttributes* p = ParseOne(
      "<Product Sequence=\"1\" WixSource=\"true\" ProductName=\"Main\">"
      "<WixSrc><WixFile Path=\"SetupData\\Wix\\UI.wxs\"/><WixFile Path=\"SetupData\\Wix\\Features.wxs\"/></WixSrc>"
      "<LocalizationSetting>"
      "<Language Id=\"1033\" Name=\"English\" Codepage=\"1252\">"
      "<LocalizationFiles FileName=\"SetupData\\Wix\\en-us.wxl\"/><LocalizationFiles FileName=\"SetupData\\Wix\\x.wxl\"/>"
      "</Language>"
      "<Language Id=\"1031\" Name=\"Deutsch\" MstFile=\"de.mst\" Codepage=\"1252\">"
      "<LocalizationFiles FileName=\"SetupData\\Wix\\de-de.wxl\"/></Language>"
      "</LocalizationSetting></Product>");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(record_->GetWixSourceProduct(), p);

  CWixFileContainer* files = record_->GetWixFileContainer();
  ASSERT_NE(files, nullptr);
  // Rewind returns the number of paths, here 2, and GetNextPath then yields them from the first.
  ASSERT_EQ(files->Rewind(), 2);
  EXPECT_EQ(files->GetNextPath(), L"SetupData\\Wix\\UI.wxs");
  EXPECT_EQ(files->GetNextPath(), L"SetupData\\Wix\\Features.wxs");

  ILocalizationSetting* languages = record_->GetLocalizationSettings();
  ASSERT_NE(languages, nullptr);
  ASSERT_EQ(languages->GetCount(), 2);
  // Name lookup ignores case: "deutsch" finds the language named Deutsch.
  EXPECT_EQ(languages->GetLanguageIdByName(L"deutsch"), 1031);
  EXPECT_EQ(languages->GetMstFile(1031), L"de.mst");
  EXPECT_EQ(languages->GetCodepage(1033), L"1252");
  // Index 0 is the first Language in the document, English.
  ILocalizationSettingData* english = languages->GetLanguageSettingAt(0);
  ASSERT_NE(english, nullptr);
  EXPECT_EQ(english->GetLanguageId(), 1033);
  // ResetIteration returns the count of LocalizationFiles under this language, here 2, before
  // GetNextLocalizationFile walks them.
  ASSERT_EQ(english->ResetIteration(), 2);
  std::wstring file;
  ASSERT_TRUE(english->GetNextLocalizationFile(file));
  EXPECT_EQ(file, L"SetupData\\Wix\\en-us.wxl");
  EXPECT_EQ(p->GetTransformForLanguage(1031), L"de.mst");
}

// Defines keep document order and duplicates, a missing Value becomes empty text, and entities are
// decoded. A Define without Name is dropped with exactly one warning, and a WixFile between
// Defines disturbs neither list.
TEST_F(ConfigParseProducts, WixSourceDefinesGoToThePreprocessorInOrderAndOneWithoutNameIsSkipped) {
  LogCapture log;
  ASSERT_TRUE(log.IsActive());
  IProductAttributes* p = ParseOne(
      "<Product Sequence=\"1\" WixSource=\"true\"><WixSrc>"
      "<Define Name=\"ProductName\" Value=\"Acme &amp; Sons\"/>"
      "<Define Value=\"orphan\"/>"
      "<WixFile Path=\"SetupData\\Wix\\UI.wxs\"/>"
      "<Define Name=\"Edition\"/>"
      "<Define Name=\"ProductName\" Value=\"Acme\"/>"
      "</WixSrc></Product>");
  ASSERT_NE(p, nullptr);
  CWixFileContainer* files = record_->GetWixFileContainer();
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->Rewind(), 1);
  const std::vector<std::pair<std::wstring, std::wstring>> expected = {
      {L"ProductName", L"Acme & Sons"}, {L"Edition", L""}, {L"ProductName", L"Acme"}};
  EXPECT_EQ(files->GetDefines(), expected);
  EXPECT_EQ(log.Count(L"WARNING:\tA WixSrc/Define in SetupConfig.xml has no Name (Value \"orphan\"); it is ignored."),
            1u);
}

// With no Define elements the defines list is empty while the container itself exists.
TEST_F(ConfigParseProducts, WixSourceWithoutDefinesHasNone) {
  ASSERT_NE(ParseOne("<Product Sequence=\"1\" WixSource=\"true\"><WixSrc><WixFile Path=\"UI.wxs\"/></WixSrc></Product>"),
            nullptr);
  CWixFileContainer* files = record_->GetWixFileContainer();
  ASSERT_NE(files, nullptr);
  EXPECT_TRUE(files->GetDefines().empty());
}

// Without a WixSrc element there is no file container. The Language elements then give no wizard
// languages either, although the product is still the WiX source.
TEST_F(ConfigParseProducts, WixSourceWithoutFilesHasNoWizardLanguages) {
  IProductAttributes* p = ParseOne(
      "<Product Sequence=\"1\" WixSource=\"yes\"><LocalizationSetting><Language Id=\"1033\" Name=\"English\">"
      "<LocalizationFiles FileName=\"en-us.wxl\"/></Language></LocalizationSetting></Product>");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(record_->GetWixSourceProduct(), p);
  EXPECT_EQ(record_->GetWixFileContainer(), nullptr);
  EXPECT_EQ(record_->GetLocalizationSettings(), nullptr);
}

// An empty group is kept with a null product list, while a Product with no attributes at all is
// dropped and its sibling kept.
TEST_F(ConfigParseProducts, GroupWithoutProductsAndProductWithoutAttributesAreSkipped) {
  SetupConfigSections sections;
  sections.products = ProductList(
      "<ProductGroup Sequence=\"1\" DisplayName=\"Empty\"/>"
      "<ProductGroup Sequence=\"2\"><Product/><Product Sequence=\"1\" ProductName=\"Kept\"/></ProductGroup>");
  ASSERT_TRUE(Parse(sections));
  auto groups = Groups();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]->GetProductList(), nullptr);
  auto products = Products();
  ASSERT_EQ(products.size(), 1u);
  EXPECT_EQ(products[0]->GetProductName(), L"Kept");
}

// Each case fails the whole parse with the generic ProductList error. A missing or empty list adds
// its own error line, while a group without attributes adds none.
TEST_F(ConfigParseProducts, ProductListFailures) {
  const struct {
    const char* name;
    std::string products;
    const wchar_t* extraError;
  } cases[] = {
      {"no ProductList", "", L"No product groups configured in SetupConfig.xml"},
      {"no groups", "<ProductList/>", L"No product groups configured in SetupConfig.xml"},
      {"group without attributes", ProductList("<ProductGroup><Product Sequence=\"1\"/></ProductGroup>"), nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ResetRecord();
    SetupConfigSections sections;
    sections.products = c.products;
    LogCapture log;
    ASSERT_TRUE(log.IsActive());
    EXPECT_FALSE(Parse(sections));
    EXPECT_EQ(log.Count(L"ERROR:\t\tCSetupConfigParser::StartParse() - Error in parsing ProductList section."), 1u);
    // nullptr marks the case that logs only the generic error.
    if (c.extraError) {
      EXPECT_EQ(log.Count(L"ERROR:\t\t" + std::wstring(c.extraError)), 1u);
    }
    // Earlier sections stay in the record_->
    EXPECT_NE(record_->GetBrandDetailsList(), nullptr);
  }
}

}  // namespace
