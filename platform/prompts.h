#pragma once
// Message boxes and file choosers as one replaceable interface. The Qt implementation shows real
// dialogs; tests install a scripted fake that records what was shown and gives chosen answers.
#include <string>

namespace orv {

enum class MsgIcon { None, Stop, Information, Warning, Question };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, SaveDontSaveCancel };
enum class MsgResult { Ok, Cancel, Yes, No, Save, DontSave };

// Caption of the program's message boxes.
inline constexpr const char* kAppCaption = "Orvanta";

class Prompts {
public:
    virtual ~Prompts() = default;
    // Shows text (UTF-8) and returns the button chosen.
    virtual MsgResult Message(const std::string& text, MsgIcon icon,
                              MsgButtons buttons = MsgButtons::Ok,
                              const std::string& caption = kAppCaption) = 0;
    // A notice with one answer worded by the caller: a notice in another language than the
    // program's has its answer in that language too. By default a Message with OK.
    virtual void Notice(const std::string& text, MsgIcon icon, const std::string& answer,
                        const std::string& caption = kAppCaption) {
        (void)answer;
        Message(text, icon, MsgButtons::Ok, caption);
    }
    // File choosers: filter is in Qt's form (".abn file (*.abn);;All Files (*)"). Return false
    // when the user cancels; *path receives the chosen path otherwise.
    virtual bool ChooseOpenFile(const std::string& title, const std::string& filter,
                                const std::string& initialPath, std::string* path) = 0;
    virtual bool ChooseSaveFile(const std::string& title, const std::string& filter,
                                const std::string& initialPath, std::string* path) = 0;
};

// Used until a real one is installed: traces the text, answers Ok (or Cancel to a question)
// and chooses no file, so nothing headless ever blocks.
class SilentPrompts : public Prompts {
public:
    MsgResult Message(const std::string& text, MsgIcon icon, MsgButtons buttons,
                      const std::string& caption) override;
    bool ChooseOpenFile(const std::string&, const std::string&, const std::string&,
                        std::string*) override {
        return false;
    }
    bool ChooseSaveFile(const std::string&, const std::string&, const std::string&,
                        std::string*) override {
        return false;
    }
};

// The installed prompts; on a thread that runs a call for the UI thread (PromptsOnUiThread),
// prompts that show each box on the UI thread and wait for its answer.
Prompts& GetPrompts();
// Installs prompts; nullptr restores the silent ones. The caller keeps ownership.
void SetPrompts(Prompts* prompts);

// While one lives on a thread, the boxes that thread asks for are shown on the UI thread and
// waited for, as if the UI thread had asked: for a thread that runs a call for the UI thread
// while it waits with the window going (it must run posted calls meanwhile).
class PromptsOnUiThread {
public:
    PromptsOnUiThread();
    ~PromptsOnUiThread();
    PromptsOnUiThread(const PromptsOnUiThread&) = delete;
    PromptsOnUiThread& operator=(const PromptsOnUiThread&) = delete;

private:
    bool m_bOuter;
};

} // namespace orv
