/*
 * Copies the loaded page's own title into the screen: viewDidLoad makes the screen the web view's
 * delegate, and webViewDidFinishLoad then asks the page for document.title.
 */
#include "payment/JMVQuestionViewController.h"

#include "platform/ui/NavigationItem.h"

std::shared_ptr<JMVQuestionViewController> JMVQuestionViewController::withArguments(const Json& arguments) {
  auto screen = std::make_shared<JMVQuestionViewController>();
  if (arguments.is_object() && arguments.contains("urlStr") && arguments["urlStr"].is_string()) {
    screen->setUrlStr(arguments["urlStr"].get<std::string>());
  }
  return screen;
}

void JMVQuestionViewController::viewDidLoad() {
  RKWebViewController::viewDidLoad();
  webView()->setDelegate(selfAs<ui::WebViewDelegate>());
}

void JMVQuestionViewController::webViewDidFinishLoad(ui::WebView& webView) {
  if (webView.isLoading()) return;
  // The result may come after the screen has gone, so the callback holds it weakly and then does
  // nothing.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  webView.evaluateJavaScript("document.title", [weak](const Json& result) {
    auto self = weak.lock();
    if (!self) return;
    self->setTitle(result.is_string() ? result.get<std::string>() : std::string());
  });
}
