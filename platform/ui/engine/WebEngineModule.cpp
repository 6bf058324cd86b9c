// The web engine module: Qt WebEngine and WebChannel behind the platform's web-engine interface.
// Loaded at run time on the first web page; it uses nothing of the app but that interface.
#include "platform/ui/WebEngine.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace ui::webengine {

namespace {

const char* const kScriptName = "orvalo-script-bridge";

Navigation navigationOf(QWebEnginePage::NavigationType type) {
  switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return Navigation::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted: return Navigation::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return Navigation::BackForward;
    case QWebEnginePage::NavigationTypeReload: return Navigation::Reload;
    default: return Navigation::Other;
  }
}

std::string jsonTextOf(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return {};
  QJsonValue json = QJsonValue::fromVariant(value);
  if (json.isUndefined() || json.isNull()) return {};
  // Wrapped in an array so that plain values (text, numbers) round-trip through the document.
  return QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact).toStdString();
}

// Asks before main-frame navigations, opens new windows in place and keeps the page's console out
// of the log.
class EnginePage : public QWebEnginePage {
 public:
  EnginePage(std::function<bool(const std::string&, Navigation)> ask, QObject* parent)
      : QWebEnginePage(parent), ask_(std::move(ask)) {}
  void detach() { ask_ = nullptr; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (!isMainFrame || !ask_) return true;
    return ask_(url.toString().toStdString(), navigationOf(type));
  }
  QWebEnginePage* createWindow(WebWindowType) override { return this; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

 private:
  std::function<bool(const std::string&, Navigation)> ask_;
};

}  // namespace

// The object the page's scripts talk to.
class ChannelTransport : public QObject {
  Q_OBJECT
 public:
  ChannelEvents events;

 public slots:
  void receive(const QString& text) {
    if (events.received) events.received(text.toStdString());
  }
  void pageReady() {
    if (events.pageReady) events.pageReady();
  }

 signals:
  void message(const QString& text);
};

namespace {

class WebChannelLink : public Channel {
 public:
  WebChannelLink(QWebEnginePage* page, const std::string& objectName, const std::string& pageScript,
                 ChannelEvents events)
      : page_(page) {
    transport_ = new ChannelTransport;
    transport_->events = std::move(events);
    channel_ = new QWebChannel;
    if (!page) return;  // the engine has closed its pages: the channel stays silent
    QObject::connect(page, &QWebEnginePage::loadStarted, transport_, [t = transport_] {
      if (t->events.documentStarted) t->events.documentStarted();
    });
    channel_->registerObject(QString::fromStdString(objectName), transport_);
    page->setWebChannel(channel_);

    QString source;
    QFile library(":/qtwebchannel/qwebchannel.js");
    if (library.open(QIODevice::ReadOnly)) source = QString::fromUtf8(library.readAll());
    QWebEngineScript script;
    script.setName(kScriptName);
    script.setSourceCode(source + "\n" + QString::fromStdString(pageScript));
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
  }

  ~WebChannelLink() override {
    if (page_) {
      for (const QWebEngineScript& script : page_->scripts().find(kScriptName)) page_->scripts().remove(script);
      if (page_->webChannel() == channel_) page_->setWebChannel(nullptr);
    }
    transport_->events = {};
    delete channel_;
    delete transport_;
  }

  void post(const std::string& text) override { emit transport_->message(QString::fromStdString(text)); }

 private:
  QPointer<QWebEnginePage> page_;
  QWebChannel* channel_;
  ChannelTransport* transport_;
};

class EnginePageHost;

// The pages open now: closed while the application still exists, since the engine's objects
// need it to end cleanly.
std::vector<EnginePageHost*>& openPages() {
  static std::vector<EnginePageHost*> pages;
  return pages;
}

class EnginePageHost : public Page {
 public:
  EnginePageHost(QWidget* parent, PageEvents events) : events_(std::move(events)) {
    view_ = new QWebEngineView(parent);
    if (parent) {
      auto* layout = new QVBoxLayout(parent);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(view_);
    }
    page_ = new EnginePage(events_.shouldNavigate, view_);
    view_->setPage(page_);
    QObject::connect(page_, &QWebEnginePage::loadStarted, page_, [this] {
      if (events_.loadStarted) events_.loadStarted();
    });
    QObject::connect(page_, &QWebEnginePage::loadFinished, page_, [this](bool ok) {
      if (events_.loadFinished) events_.loadFinished(ok);
    });
    openPages().push_back(this);
  }

  ~EnginePageHost() override {
    std::erase(openPages(), this);
    close();
  }

  // Ends the page now: nothing reaches the owner any more and no page outlives the application's
  // web profile. The widget goes with its parent unless the application is ending first.
  void close(bool withWidget = false) {
    if (!page_) return;
    QObject::disconnect(page_, nullptr, nullptr, nullptr);
    page_->detach();
    view_->setPage(nullptr);
    delete page_;
    page_ = nullptr;
    if (withWidget) delete view_.data();
  }

  QWidget* widget() override { return view_; }
  void load(const std::string& url) override {
    if (page_) page_->load(QUrl(QString::fromStdString(url)));
  }
  void setHtml(const std::string& html, const std::string& baseURL) override {
    if (page_) page_->setHtml(QString::fromStdString(html), QUrl(QString::fromStdString(baseURL)));
  }
  void reload() override {
    if (page_) page_->triggerAction(QWebEnginePage::Reload);
  }
  void stop() override {
    if (page_) page_->triggerAction(QWebEnginePage::Stop);
  }

  std::string title() const override {
    if (!page_) return {};
    const QString title = page_->title();
    // Without a <title> the engine names the page after its address (or its host, or
    // "about:blank"); the document's own title is empty then.
    const QUrl url = page_->url();
    QString bare = url.toString(QUrl::RemoveScheme);
    if (bare.startsWith("//")) bare = bare.mid(2);
    if (title == bare || title == url.toString() || title == url.host() || title == "about:blank") return {};
    return title.toStdString();
  }
  std::string url() const override {
    QUrl url = page_ ? page_->url() : QUrl();
    return url.isEmpty() ? std::string() : url.toString().toStdString();
  }
  bool canGoBack() const override { return page_ && page_->history()->canGoBack(); }
  bool canGoForward() const override { return page_ && page_->history()->canGoForward(); }
  void goBack() override {
    if (page_) page_->history()->back();
  }
  void goForward() override {
    if (page_) page_->history()->forward();
  }

  void runJavaScript(const std::string& script, std::function<void(const std::string&)> done) override {
    if (!page_) return;
    page_->runJavaScript(QString::fromStdString(script), [done = std::move(done)](const QVariant& result) {
      if (done) done(jsonTextOf(result));
    });
  }

  std::unique_ptr<Channel> openChannel(const std::string& objectName, const std::string& pageScript,
                                       ChannelEvents events) override {
    return std::make_unique<WebChannelLink>(page_, objectName, pageScript, std::move(events));
  }

 private:
  PageEvents events_;
  QPointer<QWebEngineView> view_;
  EnginePage* page_;
};

class QtWebEngine : public Engine {
 public:
  QtWebEngine() {
    // Pages draw in software, through the window's own backing store. Drawn by the graphics card,
    // the first page would make the toolkit rebuild the app's window on another kind of surface
    // (a new native window, black until the engine has started).
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // Open pages close when the event loop ends, while the application still exists, whenever
    // their owners go.
    if (QCoreApplication* app = QCoreApplication::instance()) {
      QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] {
        for (EnginePageHost* page : std::vector<EnginePageHost*>(openPages())) page->close(true);
      });
    }
  }

  std::unique_ptr<Page> createPage(QWidget* parent, PageEvents events) override {
    return std::make_unique<EnginePageHost>(parent, std::move(events));
  }
  void clearCache() override { QWebEngineProfile::defaultProfile()->clearHttpCache(); }
};

}  // namespace

}  // namespace ui::webengine

extern "C" Q_DECL_EXPORT ui::webengine::Engine* orvalo_webengine_create() {
  static ui::webengine::QtWebEngine engine;
  return &engine;
}

#include "WebEngineModule.moc"
