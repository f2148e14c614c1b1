// Doubles of the desktop seams: they record every call and answer from a queue, so that a test can drive
// a window through its questions and dialogs and read what the user would have seen.
#pragma once

#include "desktop/Seams.h"

#include <QString>

#include <deque>
#include <functional>
#include <utility>
#include <map>
#include <optional>
#include <vector>

namespace TestDesktop {

class ScriptedMessageBoxes final : public Desktop::MessageBoxes {
  public:
    Desktop::MessageAnswer Show(QWidget* parent, const Desktop::MessageRequest& request) override;

    // The answer to the next question; without one, a question takes its default button.
    void SetNextAnswer(Desktop::MessageAnswer answer) { answers_.push_back(answer); }
    // Runs while each box is open, before it is answered (a test lets time pass behind a question).
    void WhileShown(std::function<void(const Desktop::MessageRequest&)> action) { whileShown_ = std::move(action); }
    const std::vector<Desktop::MessageRequest>& Shown() const { return shown_; }
    void Forget() { shown_.clear(); }

  private:
    std::deque<Desktop::MessageAnswer> answers_;
    std::vector<Desktop::MessageRequest> shown_;
    std::function<void(const Desktop::MessageRequest&)> whileShown_;
};

class ScriptedFileDialog final : public Desktop::FileDialog {
  public:
    QString Show(QWidget* parent, const Desktop::FileDialogRequest& request) override;

    // The path the next dialog gives, and the type chosen in it; without one, the dialog is cancelled.
    void SetNextFileName(const QString& path, int type = 0) { names_.push_back({path, type}); }
    const std::vector<Desktop::FileDialogRequest>& Shown() const { return shown_; }

  private:
    std::deque<std::pair<QString, int>> names_;
    std::vector<Desktop::FileDialogRequest> shown_;
};

class ScriptedShell final : public Desktop::Shell {
  public:
    void Open(const QString& target) override { opened_.push_back(target); }
    const std::vector<QString>& Opened() const { return opened_; }

  private:
    std::vector<QString> opened_;
};

class ScriptedClipboard final : public Desktop::Clipboard {
  public:
    void SetText(const QString& text) override { texts_.push_back(text); }
    // Every text put on the clipboard, oldest first; the last one is what the clipboard holds.
    const std::vector<QString>& Texts() const { return texts_; }

  private:
    std::vector<QString> texts_;
};

// A keyring in memory; `available` false makes it a desktop without one.
class ScriptedKeyring final : public Desktop::Keyring {
  public:
    bool Store(const QString& key, const QString& secret) override {
        if (!available)
            return false;
        secrets[key] = secret;
        return true;
    }
    std::optional<QString> Read(const QString& key) override {
        const auto found = secrets.find(key);
        if (!available || found == secrets.end())
            return std::nullopt;
        return found->second;
    }
    void Forget(const QString& key) override { secrets.erase(key); }

    bool available = true;
    std::map<QString, QString> secrets;
};

// Puts the five doubles in place for its lifetime.
class ScriptedDesktop {
  public:
    ScriptedDesktop();
    ~ScriptedDesktop();
    ScriptedDesktop(const ScriptedDesktop&) = delete;
    ScriptedDesktop& operator=(const ScriptedDesktop&) = delete;

    ScriptedMessageBoxes messages;
    ScriptedFileDialog files;
    ScriptedShell shell;
    ScriptedClipboard clipboard;
    ScriptedKeyring keyring;

  private:
    Desktop::Seams previous_;
};

}  // namespace TestDesktop
