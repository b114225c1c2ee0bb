// The crash report dialog: a small window of its own drawn by the engine
// from "crash_report.interface", its texts in the player's language.
#include "game/app/CrashReportDialog.h"

#include "game/app/CrashReportDialogBindings.h"
#include "game/app/CrashReportSender.h"
#include "game/app/CrashReportTexts.h"
#include "game/app/GameConsole.h"

#include "engine/core/Application.h"
#include "engine/core/Cmd.h"
#include "engine/core/EngineVars.h"
#include "engine/core/FileSystem.h"
#include "engine/core/Log.h"
#include "engine/core/LuaScript.h"
#include "engine/core/Var.h"
#include "engine/media/Input.h"
#include "engine/media/Render.h"
#include "engine/media/Viewport.h"
#include "engine/ui/UIEdit.h"
#include "engine/ui/UIFocusable.h"
#include "engine/ui/UIInterface.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIObject.h"
#include "engine/ui/UIRepository.h"

#include "platform/host/Platform.h"

#include <boost/pointer_cast.hpp>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Returned by Run on every path, whether the dialog ran to its end or failed to start, so the exit
// code alone does not tell these cases apart.
const char* const kInterfaceFile = "crash_report.interface";
const char* const kClassName = "QMR_LNF_CrashReport";
const int kExitCode = 3;

// Runs the dialog's own engine loop. The script handlers reach Send, DontSend, CloseBox and Focus
// through g_dialog. The three flags stop a press that arrives while the dialog is closing or
// showing its box from acting a second time.
class DialogApplication : public zov::Application {
public:
    // Starts with the English texts until Run picks the player's language, so mTexts is never
    // null, even when Run returns before that choice.
    explicit DialogApplication(const std::string& folder) : mFolder(folder), mTexts(&CrashReportTexts::English()) {}

    int Run()
    {
        // The command registry must exist before the game's variables register into it and before
        // config.ini is run through it.
        zov::Cmd::Instance();
        RegisterGameConfigVars();
        // Its own log in the report folder: the game's log is the report's.
        zov::g_logfile->SetValue(mFolder + "\\dialog.log");
        if (zov::Failed(Init(nullptr, std::string(), kClassName, "Lanternfall")))
            return kExitCode;
        // Runs after the variables are registered, so the forced language and the mailbox it sets
        // are in place before Language reads the one and the sender copies the other.
        zov::Cmd::Instance()->Execute("exec config.ini");
        // The system's pointer over an ordinary window, not the game's captured mouse.
        zov::Input::Instance()->SetMouseExclusive(false);
        // The drawing effects, as the game finds them.
        zov::FileSystem::Instance()->AddSearchPath("fx\\dx8\\", zov::FileSystem::kHighPriority);
        mTexts = &CrashReportTexts::ForLanguage(Language());
        SetWindowTextA(mWindow, plat::WideToUtf8(mTexts->caption).c_str());
        // The sender keeps its own copy of the mailbox string, so a later change to the variable
        // does not reach it.
        mSender.reset(new CrashReportSender(mFolder, game_cfg_bugreport_mailbox->GetValue()));
        // Either failure ends the run here with the same exit code as a normal close, and the
        // report files are left in the folder.
        if (zov::Failed(InitRender()) || !LoadInterface()) {
            zov::LogError("The crash report dialog can't be shown; the report is in %s", mFolder.c_str());
            zov::Application::Shutdown();
            return kExitCode;
        }
        // Bound only once the interface has loaded, so the handlers are never registered without
        // their controls.
        RegisterCrashReportDialogBindings(zov::LuaScript::Instance()->GetState());
        // Said once a frame is on screen and the window's events have been
        // read: from then on what the player does is answered.
        MSG msg = {};
        bool running = RunFrame(msg);
        zov::LogInfo("The crash report dialog is shown for %s", mFolder.c_str());
        // Each frame reads events and draws. PostQuitMessage in Send, CloseBox or ShowBox is the
        // shown code's only request to end this loop.
        while (running)
            running = RunFrame(msg);
        // The controls are released while the engine is still up, before Shutdown.
        mInterface.mRoot.reset();
        mRepository.Clear();
        zov::Application::Shutdown();
        return kExitCode;
    }

    void Render() override { mInterface.Render(zov::Vec2(0.0f, 0.0f), zov::Vec2(1.0f, 1.0f)); }

    void Update() override
    {
        // The interface advances by the delta the timer measured on its previous update; the timer
        // is then read again for the next frame.
        mInterface.Update(mTimer.mDelta);
        mTimer.Update();
    }

    zov::UIInterface* GetInterface() override { return &mInterface; }

    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Closing the window never closes it directly. With the box up it acts as the box's OK
        // button; otherwise it acts as Don't send, which puts up the not-sent box. Returning 0
        // keeps the default handling from destroying the window.
        if (message == WM_CLOSE) {
            if (mBoxShown)
                CloseBox();
            else
                DontSend();
            return 0;
        }
        return zov::Application::WndProc(hwnd, message, wParam, lParam);
    }

    void Send()
    {
        // Presses queued behind the one that sent find the dialog closing.
        if (mClosing || mBoxShown)
            return;
        // Writes and mails the report on this thread. The callback shows the wait notice only
        // after the file is written. The notice is then hidden on every outcome, including a
        // failed write where it was never shown.
        const CrashReportSender::Result result =
            mSender->Send(Text("crash_description"), Text("crash_name"), Text("crash_email"), [this] { ShowWait(true); });
        ShowWait(false);
        // A Busy result leaves the dialog exactly as it was.
        if (result == CrashReportSender::Result::Busy)
            return;
        // Only a zero exit of the mail program counts as sent. The dialog then quits without
        // showing a box.
        if (result == CrashReportSender::Result::Sent) {
            zov::LogInfo("The crash report was handed to the mail program");
            mClosing = true;
            PostQuitMessage(0);
            return;
        }
        zov::LogError("The crash report was not sent: %s", mSender->GetError().c_str());
        // The dialog stays: the player may try again or close it.
        ShowBox(mTexts->errorTitle, mTexts->errorText, false);
    }

    void DontSend()
    {
        // Ignored while sending, while closing or while a box is up, so a second press, or a
        // window close during the not-sent box, shows nothing new.
        if (mSender->IsSending() || mClosing || mBoxShown)
            return;
        mClosing = true;
        zov::LogInfo("The crash report was not sent; it is in %s", mFolder.c_str());
        // quitAfter is true here and nowhere else, so only the not-sent box ends the dialog when
        // it is closed.
        ShowBox(mTexts->notSentTitle,
                mTexts->NotSentMessage(game_cfg_bugreport_mailbox->GetValue(), mFolder), true);
    }

    void CloseBox()
    {
        if (!mBoxShown)
            return;
        // The flag is cleared before the control is looked up, so even with no crash_box control
        // the state returns to no box.
        mBoxShown = false;
        if (const boost::shared_ptr<zov::UIObject>& box = mRepository.GetControl("crash_box")) {
            box->SetRender(false);
            box->SetActive(false);
        }
        if (mQuitAfterBox)
            PostQuitMessage(0);
    }

    void Focus(const std::string& edit)
    {
        mInterface.SetFocus(boost::dynamic_pointer_cast<zov::UIFocusable>(mRepository.GetControl(edit)));
    }

private:
    std::string Language() const
    {
        const std::string forced = game_cfg_force_language->GetValue();
        if (!forced.empty())
            return forced;
        // The forced language wins when it is set. Otherwise the user's native language name is
        // asked from the system in two calls: first for the size in characters, including the
        // terminator, then for the text. Any failure gives an empty name, which matches no test in
        // ForLanguage, so English is used.
        const int size = GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNATIVELANGNAME, nullptr, 0);
        // Holds at least one element, so data() points at a buffer even when the size query
        // failed.
        std::vector<char> name(size > 0 ? static_cast<size_t>(size) : 1, 0);
        if (size <= 0 || GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SNATIVELANGNAME, name.data(), size) <= 0)
            return std::string();
        return name.data();
    }

    bool LoadInterface()
    {
        // A missing file or a missing crash_dialog root makes Run give up. The other controls are
        // looked up only when used, and each of them may be absent.
        if (zov::Failed(mRepository.LoadFile(kInterfaceFile)))
            return false;
        mInterface.mRoot = mRepository.GetControl("crash_dialog");
        if (!mInterface.mRoot)
            return false;
        // The viewport and the video mode both take the interface's design width and height.
        zov::Viewport::Instance()->SetSize(mRepository.GetDesignWidth(), mRepository.GetDesignHeight());
        (void)zov::Render::Instance()->SetVideoMode(false, mRepository.GetDesignWidth(),
                                                    mRepository.GetDesignHeight(), nullptr, nullptr);
        SetCrashReportLabels(mRepository, *mTexts);
        // The edits stop at the same limits the sender cuts at: 511 characters of description, and
        // 127 each of name and e-mail. What the player can type is therefore what the report
        // keeps.
        const std::pair<const char*, size_t> edits[] = {{"crash_description", CrashReportSender::kDescriptionChars},
                                                        {"crash_name", CrashReportSender::kNameChars},
                                                        {"crash_email", CrashReportSender::kEmailChars}};
        for (const auto& edit : edits)
            if (auto control = boost::dynamic_pointer_cast<zov::UIEdit>(mRepository.GetControl(edit.first)))
                control->SetMaxChars(static_cast<uint32_t>(edit.second));
        Focus("crash_description");
        return true;
    }

    // A box over the dialog, drawn by the dialog itself (a second window of
    // the window system's may not show on every display). Its text also goes
    // to the error output, as the place of the report must reach the player.
    void ShowBox(const std::wstring& title, const std::wstring& text, bool quitAfter)
    {
        // Printed and flushed before anything else, so the text reaches the error output even when
        // the box control is missing.
        std::fprintf(stderr, "%s: %s\n", plat::WideToUtf8(title).c_str(), plat::WideToUtf8(text).c_str());
        std::fflush(stderr);
        const std::pair<const char*, const std::wstring*> labels[] = {{"crash_box_title", &title},
                                                                      {"crash_box_text", &text}};
        for (const auto& label : labels)
            if (auto control = boost::dynamic_pointer_cast<zov::UILabel>(mRepository.GetControl(label.first)))
                control->SetText(*label.second);
        const boost::shared_ptr<zov::UIObject>& box = mRepository.GetControl("crash_box");
        // With no box control nothing can be shown. A box that was meant to end the dialog ends it
        // at once, and mBoxShown stays false.
        if (!box) {
            if (quitAfter)
                PostQuitMessage(0);
            return;
        }
        box->SetRender(true);
        box->SetActive(true);
        mBoxShown = true;
        mQuitAfterBox = quitAfter;
    }

    std::wstring Text(const char* edit) const
    {
        // A missing control, or one that is not an edit, gives an empty text, so the report is
        // still written with that field blank.
        auto control = boost::dynamic_pointer_cast<zov::UIEdit>(mRepository.GetControl(edit));
        return control ? control->GetText() : std::wstring();
    }

    // The wait notice is drawn at once: the mail program holds this thread.
    void ShowWait(bool on)
    {
        if (const boost::shared_ptr<zov::UIObject>& wait = mRepository.GetControl("crash_wait")) {
            wait->SetRender(on);
            // Drawn at once through the viewport, because the frame loop does not run again until
            // the mail program returns.
            zov::Viewport::Instance()->Render();
        }
    }

    std::string mFolder;
    // Points at one of the static text tables and never owns it.
    const CrashReportTexts* mTexts;
    // Made in Run, before the bindings that lead to Send and DontSend are registered.
    std::unique_ptr<CrashReportSender> mSender;
    zov::UIRepository mRepository;
    zov::UIInterface mInterface;
    // Set once Send or DontSend has begun to end the dialog, and never cleared.
    bool mClosing = false;
    bool mBoxShown = false;
    // Whether closing the current box ends the dialog.
    bool mQuitAfterBox = false;
};

// Set only for the length of RunCrashReportDialog. Every free function below does nothing while it
// is null.
DialogApplication* g_dialog = nullptr;

} // namespace

void SetCrashReportLabels(const zov::UIRepository& repository, const CrashReportTexts& texts)
{
    // Controls missing from the repository, or not labels, are skipped.
    for (const auto& label : texts.Labels())
        if (auto control = boost::dynamic_pointer_cast<zov::UILabel>(repository.GetControl(label.first)))
            control->SetText(label.second);
}

int RunCrashReportDialog(const std::string& folder)
{
    // The dialog lives on this stack frame, and g_dialog is cleared as soon as Run returns, so
    // nothing reaches it afterwards.
    DialogApplication dialog(folder);
    g_dialog = &dialog;
    const int code = dialog.Run();
    g_dialog = nullptr;
    return code;
}

zov::Application* CrashReportDialogApplication()
{
    // Null outside RunCrashReportDialog.
    return g_dialog;
}

void CrashReportDialogSend()
{
    if (g_dialog)
        g_dialog->Send();
}

void CrashReportDialogDontSend()
{
    if (g_dialog)
        g_dialog->DontSend();
}

void CrashReportDialogCloseBox()
{
    if (g_dialog)
        g_dialog->CloseBox();
}

void CrashReportDialogFocus(const std::string& field)
{
    if (g_dialog)
        g_dialog->Focus(field);
}
