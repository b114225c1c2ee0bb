#pragma once

#include <string>

struct CrashReportTexts;

namespace zov {
class Application;
class UIRepository;
} // namespace zov

// The dialog of a crash report, in a program of its own (the crashed one's
// window and drawing are unusable): asks what happened, writes
// "bugreport.txt" and hands the report to the desktop's mail program.
// Returns the program's exit code, 3.
int RunCrashReportDialog(const std::string& folder);

// The dialog's application while it runs, else null: the engine reaches
// it in place of the game's.
zov::Application* CrashReportDialogApplication();

// The dialog's fixed labels in the repository given the texts' language.
void SetCrashReportLabels(const zov::UIRepository& repository, const CrashReportTexts& texts);

// The buttons and fields of the dialog, as its script handlers call them.
void CrashReportDialogSend();
void CrashReportDialogDontSend();
void CrashReportDialogCloseBox();
// Typing goes to the edit of that name.
void CrashReportDialogFocus(const std::string& edit);
