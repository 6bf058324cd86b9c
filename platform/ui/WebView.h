#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/View.h"
#include "platform/ui/WebViewDelegate.h"

#include <functional>
#include <memory>
#include <string>

namespace ui {

class WebViewWidget;
namespace webengine {
class Page;
}

// Shows web pages (Qt WebEngine). Links open in the same view, pop-up windows included. The page's
// console and the bridge's traffic are never written to the log.
class WebView : public View {
 public:
  WebView();
  explicit WebView(const Rect& frame);
  ~WebView() override;

  // Loads an address. Text that is no http, https, file or data address loads nothing and leaves
  // the view as it was.
  void loadRequest(const std::string& url);
  // Shows HTML text; relative links resolve against `baseURL` (may be empty).
  void loadHTMLString(const std::string& html, const std::string& baseURL = "");
  void reload();
  void stopLoading();

  // Between a load's start and its end (finished or failed).
  bool isLoading() const { return loading_; }
  // The page's title ("document.title"); empty while none is known.
  std::string title() const;
  // The address the main frame shows now; empty before the first load.
  std::string currentURL() const;
  // The address of the last load this view was asked for (loadRequest or loadHTMLString's base).
  const std::string& requestedURL() const { return requested_; }

  bool canGoBack() const;
  bool canGoForward() const;
  void goBack();
  void goForward();

  // Runs a script in the page; the completion gets its result as JSON (null for undefined,
  // functions and other values without a JSON form). Runs later, on the main thread.
  void evaluateJavaScript(const std::string& script, std::function<void(const Json& result)> completion = {});

  std::shared_ptr<WebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { delegate_ = std::move(delegate); }

  // Removes every stored response of the shared HTTP cache (all web views share it).
  static void clearCache();

  // Platform-internal: the engine's page, for the script bridge; null when the engine could not
  // be loaded.
  webengine::Page* page() const { return page_.get(); }

 private:
  void loadStarted();
  void loadFinished(bool ok);
  bool shouldNavigate(const std::string& url, WebViewNavigationType type);

  WebViewWidget* host_;
  std::unique_ptr<webengine::Page> page_;
  std::weak_ptr<WebViewDelegate> delegate_;
  std::string requested_;
  bool loading_ = false;
};

}  // namespace ui
