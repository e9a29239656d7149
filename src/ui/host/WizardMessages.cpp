/*
 * Supplies the wizard's fixed texts by language and chooses the cancel question. TextsFor looks a
 * LANGID up in a built-in table, first by exact match, then by primary language, then falls back
 * to the table's first row. The two public text functions each read one column of the row it
 * returns. CancelQuestion prefers the bundle's own localized string and uses that table only when
 * the string is absent or ends up empty.
 */
#include "ui/host/WizardMessages.h"

#include "config/ISetupConfigData.h"
#include "config/IWixLocalizationList.h"
#include "platform/StringUtil.h"

namespace ui {

namespace {

struct LanguageTexts {
  LANGID language;
  const wchar_t* startFailure;
  const wchar_t* cancelQuestion;
};

// English first: the fallback.
const LanguageTexts kTexts[] = {
    {1033, L"Setup could not start and will now end.", L"Are you sure you want to cancel the setup?"},
    {1031, L"Setup konnte nicht gestartet werden und wird jetzt beendet.", L"Möchten Sie das Setup wirklich abbrechen?"},
    {3082, L"El programa de instalación no se pudo iniciar y se cerrará ahora.",
     L"¿Está seguro de que desea cancelar la instalación?"},
    {1049, L"Не удалось запустить программу установки; она будет закрыта.",
     L"Вы действительно хотите отменить установку?"},
    {1046, L"Não foi possível iniciar a instalação; ela será encerrada agora.",
     L"Tem certeza de que deseja cancelar a instalação?"},
    {1036, L"Le programme d'installation n'a pas pu démarrer et va maintenant se fermer.",
     L"Voulez-vous vraiment annuler l'installation ?"},
    {1055, L"Kurulum başlatılamadı ve şimdi kapanacak.", L"Kurulumu iptal etmek istediğinizden emin misiniz?"},
    {1040, L"Impossibile avviare l'installazione; il programma verrà chiuso.",
     L"Annullare l'installazione?"},
    {2052, L"安装程序无法启动，现在将退出。", L"确实要取消安装吗？"},
};

// PRIMARYLANGID keeps the low ten bits. For example, 2058 (0x080A) misses every exact entry but
// shares primary 0x0A with 3082 (0x0C0A), so it gets that row; when several rows share a primary,
// the first in table order wins.
const LanguageTexts& TextsFor(LANGID language) {
  for (const LanguageTexts& texts : kTexts) {
    if (texts.language == language) return texts;
  }
  for (const LanguageTexts& texts : kTexts) {
    if (PRIMARYLANGID(texts.language) == PRIMARYLANGID(language)) return texts;
  }
  return kTexts[0];
}

}  // namespace

std::wstring StartFailureHeading(LANGID language) { return TextsFor(language).startFailure; }

std::wstring BuiltInCancelQuestion(LANGID language) { return TextsFor(language).cancelQuestion; }

std::wstring CancelQuestion(ISetupConfigData& record) {
  const IWixLocalizationList* strings = record.GetWixLocalizationList();
  if (strings != nullptr && strings->HasLocalization(L"CancelDlgText")) {
    std::wstring text = strings->GetLocalizedText(L"CancelDlgText");
    (void)platform::ReplaceAll(text, L"[ProductName]", record.GetProductName());
    // A string left empty after substitution falls through to the built-in question, so the prompt
    // is never blank.
    if (!text.empty()) return text;
  }
  return BuiltInCancelQuestion(record.GetLanguageId());
}

}  // namespace ui
