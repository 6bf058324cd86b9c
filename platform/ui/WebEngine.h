#pragma once

// Platform-internal: the web engine behind WebView and ScriptBridge. It lives in a module of its
// own that is loaded when the first web page is made, so that an app that shows none never loads
// the engine (some fifty libraries). Pages draw in software, so the first one leaves the app's
// window as it is. Only Qt's widget type and the standard library cross the boundary.

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace ui::webengine {

enum class Navigation { LinkClicked, FormSubmitted, BackForward, Reload, Other };

struct PageEvents {
  std::function<void()> loadStarted;
  std::function<void(bool ok)> loadFinished;
  // Asked before the main frame goes to an address; false keeps the current page.
  std::function<bool(const std::string& url, Navigation type)> shouldNavigate;
};

// Texts between the app and the page's scripts.
struct ChannelEvents {
  std::function<void(const std::string& text)> received;
  // The page's side is connected: it hears posted texts from now on.
  std::function<void()> pageReady;
  // A new document starts; its side is not connected yet.
  std::function<void()> documentStarted;
};

class Channel {
 public:
  virtual ~Channel() = default;
  virtual void post(const std::string& text) = 0;
};

class Page {
 public:
  virtual ~Page() = default;
  // The widget that shows the page; a child of the parent given at creation.
  virtual QWidget* widget() = 0;
  virtual void load(const std::string& url) = 0;
  virtual void setHtml(const std::string& html, const std::string& baseURL) = 0;
  virtual void reload() = 0;
  virtual void stop() = 0;
  virtual std::string title() const = 0;
  virtual std::string url() const = 0;
  virtual bool canGoBack() const = 0;
  virtual bool canGoForward() const = 0;
  virtual void goBack() = 0;
  virtual void goForward() = 0;
  // `done` gets the compact JSON text of a one-element array holding the result, or an empty text
  // for a result without a JSON form.
  virtual void runJavaScript(const std::string& script, std::function<void(const std::string& json)> done) = 0;
  // Makes `objectName` a channel object of every document this page shows and runs `pageScript`
  // (after the channel's own library) before the document's scripts. One channel per page.
  virtual std::unique_ptr<Channel> openChannel(const std::string& objectName, const std::string& pageScript,
                                               ChannelEvents events) = 0;
};

class Engine {
 public:
  virtual ~Engine() = default;
  virtual std::unique_ptr<Page> createPage(QWidget* parent, PageEvents events) = 0;
  // Removes every stored response of the shared HTTP cache.
  virtual void clearCache() = 0;
};

// The engine, its module loaded on the first call; null (the reason logged once) when the module
// cannot be loaded.
Engine* engine();
// Whether the module has been loaded by now.
bool engineLoaded();

}  // namespace ui::webengine

// The module's entry point.
extern "C" ui::webengine::Engine* orvalo_webengine_create();
