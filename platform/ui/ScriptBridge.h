#pragma once

#include "platform/foundation/Json.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class WebView;

// Named handlers between page scripts and the app, over Qt WebChannel.
//
// Every page the web view loads gets `window.WebViewJavascriptBridge` before its own scripts run:
//   bridge.callHandler(name, data, function(responseData) {...})  asks an app handler;
//   bridge.send(data, function(responseData) {...})               asks the app's default handler;
//   bridge.registerHandler(name, function(data, respond) {...})   answers the app's calls;
//   bridge.init(function(data, respond) {...})                    answers the app's send().
// A page may also wait for the "WebViewJavascriptBridgeReady" event on the document.
//
// The bridge serves only pages whose origin (scheme, host and port of the main frame's address) is
// on the allow-list: calls from any other page reach no handler and get no answer, and the app's
// calls are not delivered to it. Nothing the bridge carries is written to the log.
class ScriptBridge {
 public:
  using ResponseCallback = std::function<void(const Json& responseData)>;
  // A handler gets the page's data (null when none) and answers at most once through `respond`
  // (now or later; not answering is fine).
  using Handler = std::function<void(const Json& data, const ResponseCallback& respond)>;

  // `allowedOrigins`: "http://127.0.0.1:8080", "https://m.example.com" (a default port may be
  // left out). `defaultHandler` answers the page's send(), and calls without a handler name.
  ScriptBridge(std::shared_ptr<WebView> webView, std::vector<std::string> allowedOrigins,
               Handler defaultHandler = {});
  ~ScriptBridge();
  ScriptBridge(const ScriptBridge&) = delete;
  ScriptBridge& operator=(const ScriptBridge&) = delete;

  // Registering a name again replaces its handler.
  void registerHandler(const std::string& name, Handler handler);
  void removeHandler(const std::string& name);
  bool hasHandler(const std::string& name) const;

  // Calls a handler the page registered; `response` gets its answer. Nothing happens when the
  // page shown is not allowed (the response never comes then).
  void callHandler(const std::string& name, const Json& data = nullptr, ResponseCallback response = {});
  // The page's default handler (set with init).
  void send(const Json& data, ResponseCallback response = {});

  // Writes which handlers are called (names only, never data) to the log.
  void setLoggingEnabled(bool enabled);

  // "scheme://host[:port]" of an address, lower case, the default port left out; empty for an
  // address without a host.
  static std::string originOf(const std::string& url);

 private:
  class Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace ui
