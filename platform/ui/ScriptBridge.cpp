/*
 * Carries JSON messages between a web page and the app over a channel opened on the page. Text
 * from the page arrives in Impl::receive, which hands an answer to the callback waiting for it and
 * a call to a handler; the app's calls go out through Impl::call and Impl::post. Both directions
 * first check the origin of the page now shown. A side that wants an answer gives its call an id
 * and keeps the callback under it until the answer names that id.
 */
#include "platform/ui/ScriptBridge.h"

#include "platform/ui/WebEngine.h"
#include "platform/ui/WebView.h"

#include <QDebug>
#include <QUrl>

#include <map>
#include <set>
#include <vector>

namespace ui {

namespace {

// Must match the property that the page script reads from channel.objects.
const char* const kObjectName = "orvaloBridge";

// The page's side. Messages are JSON texts:
//   {"handlerName": name, "data": value, "callbackId": id}  a call (no handlerName: the default handler)
//   {"responseId": id, "responseData": value}               the answer to a call
const char* const kPageScript = R"JS(
(function() {
  if (window.WebViewJavascriptBridge) return;
  var handlers = {}, callbacks = {}, uid = 0, queue = [], transport = null, defaultHandler = null;
  function post(message) {
    var text = JSON.stringify(message);
    if (transport) transport.receive(text, delivered); else queue.push(text);
  }
  function call(message, data, responseCallback) {
    if (data !== undefined) message.data = data;
    if (typeof responseCallback === 'function') {
      var id = 'page_cb_' + (++uid) + '_' + Date.now();
      callbacks[id] = responseCallback;
      message.callbackId = id;
    }
    post(message);
  }
  var bridge = {
    deliveredCount: 0,
    init: function(handler) { defaultHandler = handler; },
    send: function(data, responseCallback) { call({}, data, responseCallback); },
    registerHandler: function(name, handler) { handlers[name] = handler; },
    callHandler: function(name, data, responseCallback) {
      if (arguments.length === 2 && typeof data === 'function') { responseCallback = data; data = undefined; }
      call({handlerName: name}, data, responseCallback);
    }
  };
  function dispatch(text) {
    var message;
    try { message = JSON.parse(text); } catch (e) { return; }
    if (message.responseId) {
      var callback = callbacks[message.responseId];
      if (!callback) return;
      delete callbacks[message.responseId];
      callback(message.responseData);
      return;
    }
    var respond = function() {};
    if (message.callbackId) {
      var answered = false;
      respond = function(responseData) {
        if (answered) return;
        answered = true;
        post({responseId: message.callbackId, responseData: responseData});
      };
    }
    var handler = message.handlerName ? handlers[message.handlerName] : defaultHandler;
    if (handler) handler(message.data, respond);
  }
  window.WebViewJavascriptBridge = bridge;
  new QWebChannel(qt.webChannelTransport, function(channel) {
    transport = channel.objects.orvaloBridge;
    transport.message.connect(dispatch);
    transport.pageReady();
    var waiting = queue;
    queue = [];
    waiting.forEach(function(text) { transport.receive(text, delivered); });
  });
  // Counts the messages the app has taken (answered or dropped), for pages that wait on it.
  function delivered() { bridge.deliveredCount += 1; }
  document.addEventListener('DOMContentLoaded', function() {
    var waiting = window.WVJBCallbacks || [];
    delete window.WVJBCallbacks;
    waiting.forEach(function(callback) { callback(bridge); });
    var ready = document.createEvent('Events');
    ready.initEvent('WebViewJavascriptBridgeReady');
    ready.bridge = bridge;
    document.dispatchEvent(ready);
  });
})();
)JS";

// Reduces a URL to scheme, host and port so that origins compare as plain strings. QUrl gives -1
// for a port that is not named, so https with port 443 and https without a port come out the same,
// while 8443 is kept. A URL without a host gives an empty string.
std::string normalisedOrigin(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty()) return {};
  std::string origin = url.scheme().toLower().toStdString() + "://" + url.host().toLower().toStdString();
  int port = url.port();
  bool defaultPort = port < 0 || (url.scheme() == "http" && port == 80) || (url.scheme() == "https" && port == 443);
  if (!defaultPort) origin += ":" + std::to_string(port);
  return origin;
}

// Writes the message on one line. Bytes that are not valid UTF-8 are replaced, where dump would by
// default throw.
std::string compactText(const Json& message) {
  return message.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

// Held by a shared pointer so that channel events and reply functions can keep weak ones and do
// nothing once the bridge has gone.
class ScriptBridge::Impl : public std::enable_shared_from_this<Impl> {
 public:
  std::weak_ptr<WebView> webView;
  // Origins as normalisedOrigin writes them. An empty set allows no page.
  std::set<std::string> allowed;
  Handler defaultHandler;
  std::map<std::string, Handler> handlers;
  // Callbacks of the app's own calls that are still unanswered, by id.
  std::map<std::string, ResponseCallback> callbacks;
  unsigned long long lastId = 0;
  bool logging = false;
  std::unique_ptr<webengine::Channel> channel;
  // A page hears the app's messages only once its side of the channel is connected, which comes
  // after the page has loaded; messages sent before wait here.
  bool pageListening = false;
  std::vector<std::string> waiting;

  // Asked again for each message, since the view may have moved to another page meanwhile. A true
  // result also means that the channel exists, which post and pageReady rely on.
  bool pageAllowed() const {
    auto view = webView.lock();
    if (!view || !view->page() || !channel) return false;
    return allowed.count(normalisedOrigin(QUrl(QString::fromStdString(view->page()->url())))) > 0;
  }

  // True means sent or queued, not that the page has handled the message; false means that the
  // page is not allowed.
  bool post(const Json& message) {
    if (!pageAllowed()) return false;
    if (!pageListening) {
      waiting.push_back(compactText(message));
      return true;
    }
    channel->post(compactText(message));
    return true;
  }

  void pageReady() {
    pageListening = true;
    std::vector<std::string> messages;
    // The queue is emptied before the origin check, so messages that waited while the view went to
    // a page that is not allowed are dropped and do not turn up on a later one.
    messages.swap(waiting);
    if (!pageAllowed()) return;
    for (const auto& text : messages) channel->post(text);
  }

  void receive(const std::string& text) {
    if (!pageAllowed()) {
      if (logging) qInfo() << "bridge: a call from a page that is not allowed was dropped";
      return;
    }
    // Bounded like every value from outside: a page may send anything.
    std::optional<Json> parsed = foundation::parseJson(text);
    if (!parsed || !parsed->is_object()) return;
    Json message = std::move(*parsed);
    auto responseId = message.find("responseId");
    if (responseId != message.end() && responseId->is_string()) {
      auto it = callbacks.find(responseId->get<std::string>());
      if (it == callbacks.end()) return;
      // Taken out of the map before it runs, because the callback may make new calls that change
      // the map. A second answer with the same id then finds nothing.
      ResponseCallback callback = std::move(it->second);
      callbacks.erase(it);
      auto data = message.find("responseData");
      if (callback) callback(data == message.end() ? Json() : *data);
      return;
    }
    // Does nothing by default, so a handler can call `respond` without asking whether the page
    // wants an answer.
    ResponseCallback respond = [](const Json&) {};
    auto callbackId = message.find("callbackId");
    if (callbackId != message.end() && callbackId->is_string()) {
      std::weak_ptr<Impl> weak = weak_from_this();
      // Copies of `respond` share this flag, so only the first call on any of them sends an
      // answer.
      auto answered = std::make_shared<bool>(false);
      std::string id = callbackId->get<std::string>();
      respond = [weak, answered, id](const Json& responseData) {
        auto self = weak.lock();
        if (!self || *answered) return;
        *answered = true;
        self->post(Json{{"responseId", id}, {"responseData", responseData}});
      };
    }
    Json data;
    if (auto d = message.find("data"); d != message.end()) data = *d;
    auto name = message.find("handlerName");
    Handler handler;
    if (name != message.end() && name->is_string()) {
      auto it = handlers.find(name->get<std::string>());
      // An unknown name does not fall back to the default handler, and the page gets no answer.
      if (it == handlers.end()) {
        if (logging) qInfo() << "bridge: no handler named" << QString::fromStdString(name->get<std::string>());
        return;
      }
      if (logging) qInfo() << "bridge: the page calls" << QString::fromStdString(it->first);
      // A copy, so that the handler may remove or replace its own registration while it runs.
      handler = it->second;
    } else {
      if (logging) qInfo() << "bridge: the page sends a message to the default handler";
      handler = defaultHandler;
    }
    // Keeps this object alive until the handler returns, even if the handler destroys the bridge.
    auto keep = shared_from_this();
    if (handler) handler(data, respond);
  }

  void call(Json message, const Json& data, ResponseCallback response) {
    // Null data is left out of the message, so the page's handler receives undefined.
    if (!data.is_null()) message["data"] = data;
    std::string id;
    if (response) {
      // The counter goes up before use, so the first id is app_cb_1. Ids are not reused while the
      // bridge lives, and a late answer cannot reach another call's callback.
      id = "app_cb_" + std::to_string(++lastId);
      message["callbackId"] = id;
    }
    // When the page is not allowed, `response` is dropped without being called.
    if (!post(message)) return;
    if (response) callbacks[id] = std::move(response);
  }
};

ScriptBridge::ScriptBridge(std::shared_ptr<WebView> webView, std::vector<std::string> allowedOrigins,
                           Handler defaultHandler)
    : impl_(std::make_shared<Impl>()) {
  impl_->webView = webView;
  impl_->defaultHandler = std::move(defaultHandler);
  for (const auto& origin : allowedOrigins) {
    std::string normal = normalisedOrigin(QUrl(QString::fromStdString(origin)));
    // Empty origins stay out of the set: a page without a host also normalises to an empty string
    // and would otherwise be allowed.
    if (!normal.empty()) impl_->allowed.insert(normal);
  }
  // Without a page no channel is opened, and pageAllowed then refuses every message for the life
  // of this bridge.
  if (!webView || !webView->page()) return;
  // Impl owns the channel, so a shared pointer in the channel's events could keep both alive for
  // good.
  std::weak_ptr<Impl> weak = impl_;
  webengine::ChannelEvents events;
  events.received = [weak](const std::string& text) {
    if (auto self = weak.lock()) self->receive(text);
  };
  events.pageReady = [weak] {
    if (auto self = weak.lock()) self->pageReady();
  };
  // A new document has not connected its side yet, so messages are queued again until it reports
  // ready.
  events.documentStarted = [weak] {
    if (auto self = weak.lock()) self->pageListening = false;
  };
  impl_->channel = webView->page()->openChannel(kObjectName, kPageScript, std::move(events));
}

ScriptBridge::~ScriptBridge() {
  // The page may have gone with its view already; the channel then only frees what it owns.
  impl_->channel.reset();
}

void ScriptBridge::registerHandler(const std::string& name, Handler handler) {
  // Registering a name again replaces the earlier handler.
  impl_->handlers[name] = std::move(handler);
}

void ScriptBridge::removeHandler(const std::string& name) { impl_->handlers.erase(name); }

bool ScriptBridge::hasHandler(const std::string& name) const { return impl_->handlers.count(name) > 0; }

void ScriptBridge::callHandler(const std::string& name, const Json& data, ResponseCallback response) {
  if (impl_->logging) qInfo() << "bridge: the app calls" << QString::fromStdString(name);
  impl_->call(Json{{"handlerName", name}}, data, std::move(response));
}

void ScriptBridge::send(const Json& data, ResponseCallback response) {
  // Without a handlerName the page script gives the message to the handler its page passed to
  // init.
  impl_->call(Json::object(), data, std::move(response));
}

void ScriptBridge::setLoggingEnabled(bool enabled) { impl_->logging = enabled; }

// Gives the same form that the allowed origins are compared in.
std::string ScriptBridge::originOf(const std::string& url) {
  return normalisedOrigin(QUrl(QString::fromStdString(url)));
}

}  // namespace ui
