// A web page that keeps to itself: script alerts, confirmations and prompts, file choosers and full
// screen requests are answered quietly instead of raising the browser's own dialogs over the program,
// and it goes nowhere on the local disk.
#pragma once

#include <QWebEnginePage>

namespace Account {

class SilentPage : public QWebEnginePage {
    Q_OBJECT

  public:
    SilentPage(QWebEngineProfile* profile, QObject* parent);

  protected:
    void javaScriptAlert(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& securityOrigin, const QString& message) override;
    bool javaScriptPrompt(const QUrl& securityOrigin, const QString& message, const QString& defaultValue,
                          QString* result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int lineNumber,
                                  const QString& sourceId) override;
    QStringList chooseFiles(FileSelectionMode mode, const QStringList& oldFiles,
                            const QStringList& acceptedMimeTypes) override;
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
};

}  // namespace Account
