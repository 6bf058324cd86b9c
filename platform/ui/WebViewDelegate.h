#pragma once

#include <string>

namespace ui {

class WebView;

// What started a page load.
enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, Other };

// Told about a web view's loads; every method is optional.
class WebViewDelegate {
 public:
  virtual ~WebViewDelegate() = default;
  // Asked before the main frame goes to `url`; false keeps the current page.
  virtual bool webViewShouldStartLoad(WebView&, const std::string& url, WebViewNavigationType) { return true; }
  virtual void webViewDidStartLoad(WebView&) {}
  // The load ended; WebView::isLoading() is false by now.
  virtual void webViewDidFinishLoad(WebView&) {}
  // The load failed or was stopped (a new load that replaces it included).
  virtual void webViewDidFailLoad(WebView&, const std::string& error) {}
};

}  // namespace ui
