/*
 * Puts a web page into a view by passing each call on to a page object that the web engine creates
 * inside the view's own widget. Control comes back the other way through three callbacks set in
 * the constructor, which keep the loading flag and ask or tell the delegate. Without an engine
 * there is no page: commands then do nothing and queries answer with empty text or false.
 */
#include "platform/ui/WebView.h"

#include "platform/ui/ViewWidget.h"
#include "platform/ui/WebEngine.h"

#include <QUrl>

namespace ui {

namespace {

// Text without a scheme, such as "example.com/a", is refused, and so is "about:blank".
bool isLoadableScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == "http" || scheme == "https" || scheme == "file" || scheme == "data";
}

// Unwraps the one-element array that carries a script's result: "[42]" gives 42, while empty text,
// unparsable text or "[]" gives null.
Json jsonOf(const std::string& wrapped) {
  if (wrapped.empty()) return nullptr;
  // What a page's script returns is bounded like every value from outside.
  std::optional<Json> parsed = foundation::parseJson(wrapped);
  if (!parsed || !parsed->is_array() || parsed->empty()) return nullptr;
  return (*parsed)[0];
}

WebViewNavigationType navigationTypeOf(webengine::Navigation type) {
  switch (type) {
    case webengine::Navigation::LinkClicked: return WebViewNavigationType::LinkClicked;
    case webengine::Navigation::FormSubmitted: return WebViewNavigationType::FormSubmitted;
    case webengine::Navigation::BackForward: return WebViewNavigationType::BackForward;
    case webengine::Navigation::Reload: return WebViewNavigationType::Reload;
    default: return WebViewNavigationType::Other;
  }
}

}  // namespace

class WebViewWidget : public ViewWidget {
 public:
  using ViewWidget::ViewWidget;
};

// The widget is made first and the base takes it; only then may this class's own members be set.
WebView::WebView() : View(new WebViewWidget(this)), host_(static_cast<WebViewWidget*>(widget())) {
  webengine::Engine* engine = webengine::engine();
  if (!engine) return;
  webengine::PageEvents events;
  events.loadStarted = [this] { loadStarted(); };
  events.loadFinished = [this](bool ok) { loadFinished(ok); };
  events.shouldNavigate = [this](const std::string& url, webengine::Navigation type) {
    return shouldNavigate(url, navigationTypeOf(type));
  };
  page_ = engine->createPage(host_, std::move(events));
}

WebView::WebView(const Rect& frame) : WebView() { setFrame(frame); }

// Defined here, where webengine::Page is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete the page.
WebView::~WebView() = default;

void WebView::loadRequest(const std::string& url) {
  // Strict mode makes a malformed address invalid instead of having Qt repair it.
  QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  if (url.empty() || !address.isValid() || !isLoadableScheme(address)) return;
  // Set even when there is no page, so requestedURL() still tells what was asked for.
  requested_ = url;
  if (page_) page_->load(url);
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
  requested_ = baseURL;
  if (page_) page_->setHtml(html, baseURL);
}

void WebView::reload() {
  if (page_) page_->reload();
}

void WebView::stopLoading() {
  if (page_) page_->stop();
}

std::string WebView::title() const { return page_ ? page_->title() : std::string(); }

std::string WebView::currentURL() const { return page_ ? page_->url() : std::string(); }

bool WebView::canGoBack() const { return page_ && page_->canGoBack(); }
bool WebView::canGoForward() const { return page_ && page_->canGoForward(); }
void WebView::goBack() {
  if (page_) page_->goBack();
}
void WebView::goForward() {
  if (page_) page_->goForward();
}

void WebView::evaluateJavaScript(const std::string& script, std::function<void(const Json&)> completion) {
  if (!page_) return;
  // The result arrives later, when the view may be gone; the completion is then dropped. The view
  // must be owned by a shared_ptr, or this is expired from the start.
  std::weak_ptr<View> alive = weak_from_this();
  page_->runJavaScript(script, [alive, completion = std::move(completion)](const std::string& result) {
    if (!completion || alive.expired()) return;
    completion(jsonOf(result));
  });
}

void WebView::clearCache() {
  // The cache on disk may hold an earlier run's pages, so this loads the engine too.
  if (auto* engine = webengine::engine()) engine->clearCache();
}

void WebView::loadStarted() {
  loading_ = true;
  // Holds the view until the method returns, as the delegate may release its last other owner.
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
  // With no delegate, each navigation goes ahead.
  return !d || d->webViewShouldStartLoad(*this, url, type);
}

}  // namespace ui
