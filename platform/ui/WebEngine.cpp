#include "platform/ui/WebEngine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QLoggingCategory>
#include <QOpenGLContext>

#include <unistd.h>

// Qt's own setter of the context that every OpenGL context shares with (exported, not declared in
// a public header).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace ui::webengine {

namespace {

bool loaded = false;

void addEngineFlag(const QByteArray& flag) {
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  if (flags.split(' ').contains(flag)) return;
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags.isEmpty() ? flags : flags + ' ') + flag);
}

// The engine's own sandbox refuses to start as root; the process is the sandbox then.
void allowRunningAsRoot() {
  if (::geteuid() == 0) addEngineFlag("--no-sandbox");
}

QOpenGLContext* unmadeShareContext = nullptr;

void dropUnmadeShareContext() {
  qt_gl_set_global_share_context(nullptr);
  delete unmadeShareContext;
  unmadeShareContext = nullptr;
}

// The engine asks, as it loads, for the context it would share with the application. The pages
// draw in software (see the module), so the context is never made: nothing of the graphics stack
// loads, and the engine keeps from the graphics card too. It goes after the engine's own end,
// which comes while the application still exists.
void offerUnmadeShareContext() {
  if (!QCoreApplication::instance() || QOpenGLContext::globalShareContext()) return;
  unmadeShareContext = new QOpenGLContext;
  qt_gl_set_global_share_context(unmadeShareContext);
  qAddPostRoutine(dropUnmadeShareContext);
}

// The engine reports on its start: a dump of its context (an informational category of its own)
// and a warning that it found no graphics backend, which the pages do without. Neither is for a
// person who started the app from a terminal. A QT_LOGGING_RULES that turns the category on shows
// both again: rules from the environment come before those set here.
constexpr const char* kStartReportCategory = "qt.webenginecontext";
QtMessageHandler handlerBeforeEngine = nullptr;

const QLoggingCategory& startReport() {
  static const QLoggingCategory category(kStartReportCategory);
  return category;
}

void leaveOutBackendWarning(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  // Said on the engine's own thread.
  if (type == QtWarningMsg && message.trimmed() == QLatin1String("No suitable graphics backend found") &&
      !startReport().isInfoEnabled()) {
    return;
  }
  handlerBeforeEngine(type, context, message);
}

void quietStartReport() {
  QLoggingCategory::setFilterRules(QString::fromLatin1(kStartReportCategory) + QStringLiteral(".info=false"));
  startReport();
  handlerBeforeEngine = qInstallMessageHandler(leaveOutBackendWarning);
}

Engine* load() {
  quietStartReport();
  allowRunningAsRoot();
  // The pages draw in software; the engine's own compositing keeps off the graphics card too.
  addEngineFlag("--disable-gpu");
  offerUnmadeShareContext();
  // Beside the executable when installed, else where the build puts it.
  QStringList places;
  if (QCoreApplication::instance()) places << QCoreApplication::applicationDirPath();
  places << QStringLiteral(ORVALO_MODULE_DIR);
  for (const QString& place : places) {
    QLibrary module(QDir(place).filePath("liborvalo_webengine"));
    if (!module.load()) continue;
    auto create = reinterpret_cast<Engine* (*)()>(module.resolve("orvalo_webengine_create"));
    if (!create) continue;
    loaded = true;
    return create();
  }
  qWarning() << "web pages: the web engine module cannot be loaded; pages stay blank";
  return nullptr;
}

}  // namespace

Engine* engine() {
  static Engine* instance = load();
  return instance;
}

bool engineLoaded() { return loaded; }

}  // namespace ui::webengine
