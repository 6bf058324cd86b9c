#include "platform/ui/WebView.h"

#include "platform/ui/ViewWidget.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace ui {

namespace {

bool isLoadableScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == "http" || scheme == "https" || scheme == "file" || scheme == "data";
}

Json jsonOf(const QVariant& value) {
  if (!value.isValid() || value.isNull()) return nullptr;
  QJsonValue json = QJsonValue::fromVariant(value);
  if (json.isUndefined() || json.isNull()) return nullptr;
  // Wrapped in an array so that plain values (text, numbers) round-trip through the document.
  QByteArray text = QJsonDocument(QJsonArray{json}).toJson(QJsonDocument::Compact);
  Json parsed = Json::parse(text.toStdString(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_array() || parsed.empty()) return nullptr;
  return parsed[0];
}

WebViewNavigationType navigationTypeOf(QWebEnginePage::NavigationType type) {
  switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return WebViewNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted: return WebViewNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return WebViewNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload: return WebViewNavigationType::Reload;
    default: return WebViewNavigationType::Other;
  }
}

}  // namespace

// The page asks its web view before main-frame navigations, opens new windows in place and keeps
// the page's console out of the log.
class WebViewPage : public QWebEnginePage {
 public:
  WebViewPage(WebView* owner, QObject* parent) : QWebEnginePage(parent), owner_(owner) {}
  void detach() { owner_ = nullptr; }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    if (!isMainFrame || !owner_) return true;
    return owner_->shouldNavigate(url.toString().toStdString(), navigationTypeOf(type));
  }
  QWebEnginePage* createWindow(WebWindowType) override { return this; }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {}

 private:
  WebView* owner_;
};

class WebViewWidget : public ViewWidget {
 public:
  explicit WebViewWidget(WebView* owner) : ViewWidget(owner) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    view = new QWebEngineView(this);
    page = new WebViewPage(owner, view);
    view->setPage(page);
    layout->addWidget(view);
  }
  QWebEngineView* view;
  WebViewPage* page;
};

WebView::WebView() : View(host_ = new WebViewWidget(this)) {
  QObject::connect(host_->page, &QWebEnginePage::loadStarted, host_->page, [this] { loadStarted(); });
  QObject::connect(host_->page, &QWebEnginePage::loadFinished, host_->page, [this](bool ok) { loadFinished(ok); });
}

WebView::WebView(const Rect& frame) : WebView() { setFrame(frame); }

WebView::~WebView() {
  // The widget goes later; the page goes now, so that nothing reaches this view any more and no
  // page outlives the application's web profile.
  QObject::disconnect(host_->page, nullptr, nullptr, nullptr);
  host_->page->detach();
  host_->view->setPage(nullptr);
  delete host_->page;
  host_->page = nullptr;
}

QWebEnginePage* WebView::page() const { return host_->page; }

void WebView::loadRequest(const std::string& url) {
  QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  if (url.empty() || !address.isValid() || !isLoadableScheme(address)) return;
  requested_ = url;
  host_->page->load(address);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  requested_ = baseURL;
  host_->page->setHtml(QString::fromStdString(html), QUrl(QString::fromStdString(baseURL)));
}

void WebView::reload() { host_->page->triggerAction(QWebEnginePage::Reload); }

void WebView::stopLoading() { host_->page->triggerAction(QWebEnginePage::Stop); }

std::string WebView::title() const {
  const QString title = host_->page->title();
  // Without a <title> the engine names the page after its address (or its host, or
  // "about:blank"); the document's own title is empty then.
  const QUrl url = host_->page->url();
  QString bare = url.toString(QUrl::RemoveScheme);
  if (bare.startsWith("//")) bare = bare.mid(2);
  if (title == bare || title == url.toString() || title == url.host() || title == "about:blank") return {};
  return title.toStdString();
}

std::string WebView::currentURL() const {
  QUrl url = host_->page->url();
  return url.isEmpty() ? std::string() : url.toString().toStdString();
}

bool WebView::canGoBack() const { return host_->page->history()->canGoBack(); }
bool WebView::canGoForward() const { return host_->page->history()->canGoForward(); }
void WebView::goBack() { host_->page->history()->back(); }
void WebView::goForward() { host_->page->history()->forward(); }

void WebView::evaluateJavaScript(const std::string& script, std::function<void(const Json&)> completion) {
  std::weak_ptr<View> alive = weak_from_this();
  host_->page->runJavaScript(QString::fromStdString(script),
                             [alive, completion = std::move(completion)](const QVariant& result) {
                               if (!completion || alive.expired()) return;
                               completion(jsonOf(result));
                             });
}

void WebView::clearCache() { QWebEngineProfile::defaultProfile()->clearHttpCache(); }

void WebView::loadStarted() {
  loading_ = true;
  auto keep = weak_from_this().lock();
  if (auto d = delegate()) d->webViewDidStartLoad(*this);
}

void WebView::loadFinished(bool ok) {
  loading_ = false;
  auto keep = weak_from_this().lock();
  auto d = delegate();
  if (!d) return;
  if (ok) {
    d->webViewDidFinishLoad(*this);
  } else {
    d->webViewDidFailLoad(*this, "the page could not be loaded");
  }
}

bool WebView::shouldNavigate(const std::string& url, WebViewNavigationType type) {
  auto d = delegate();
  return !d || d->webViewShouldStartLoad(*this, url, type);
}

}  // namespace ui
