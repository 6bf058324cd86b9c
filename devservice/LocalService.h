#pragma once

#include "platform/foundation/Json.h"

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace httplib {
class Server;
}

namespace devservice {

// What the service answers on a route.
struct Reply {
  int status = 200;
  // With a charset the server sends it as is: it compresses bare "application/json", which costs
  // the demo its brotli encoders' memory for nothing on loopback.
  std::string contentType = "application/json; charset=utf-8";
  std::string body;
  std::map<std::string, std::string> headers;
  // Real seconds to wait before answering. For the demo only: tests use `hold` instead.
  double delaySeconds = 0;
  // Keeps the request waiting until the test calls release() for its path (or stop()).
  bool hold = false;
  // A hostile reply for tests: `body` sent again and again, chunked and without end, until the
  // client goes away or the service stops.
  bool endless = false;

  // A JSON body as compact text.
  static Reply json(const Json& body, int status = 200);
  // The service's envelope {"status", "data", "message", "code"}.
  static Reply envelope(const Json& data, int status = 1, const std::string& message = "",
                        const std::string& code = "");
  static Reply text(const std::string& body, const std::string& contentType, int status = 200);
  Reply held() const {
    Reply copy = *this;
    copy.hold = true;
    return copy;
  }
};

// One part of a multipart/form-data request.
struct RecordedPart {
  std::string name;
  std::string filename;
  std::string contentType;
  std::string content;
};

// A request as it arrived.
struct RecordedRequest {
  using Pairs = std::vector<std::pair<std::string, std::string>>;
  std::string method;
  std::string path;      // decoded, without the query
  std::string target;    // request line target as sent: path and raw query
  std::string rawQuery;  // after "?", as sent; empty when none
  Pairs query;           // decoded pairs in their order
  Pairs headers;         // in arrival order, names as sent
  std::string body;      // raw bytes (empty for multipart: see parts)
  Pairs form;            // decoded pairs of a form-encoded body, in their order
  std::vector<RecordedPart> parts;

  // First value of a header (names compared without case); absent when missing.
  std::optional<std::string> header(const std::string& name) const;
  std::optional<std::string> queryValue(const std::string& key) const;
  std::vector<std::string> queryValues(const std::string& key) const;
  std::optional<std::string> formValue(const std::string& key) const;
  std::vector<std::string> formValues(const std::string& key) const;
  const RecordedPart* part(const std::string& name) const;
  // The body parsed as JSON when it is typed "application/json" (a signature covers a body of no
  // other type as JSON); absent otherwise, or when it is not JSON.
  std::optional<Json> jsonBody() const;
  // The media type of the body, lower case and without parameters ("application/json"); empty when
  // the request names none.
  std::string mediaType() const;
};

// The demo's clock: milliseconds since 1970, by the system's clock unless a test moved it.
long long demoNowMillis();
// Moves the demo's clock so that it reads `msSince1970` now and runs on from there, for every
// service of the process; the tests pin it, so the demo's dated seed reads the same on any day.
void setDemoClockForTests(long long msSince1970);
// The demo's clock reads `source` (milliseconds since 1970) from now on, as it reads it (what
// setDemoClockForTests then moves it from); an empty source puts the system's clock back. A test
// hands it the clock the app signs its calls with, so that both keep one time.
void setDemoClockSourceForTests(std::function<long long()> source);

// Who may call a route, as it is installed: anyone; a user whose signature proves the request; a
// user by the upload token it was given; the owner of the shop the request is about.
enum class Caller { anyone, user, uploader, owner };

// What a route does with the service's data: only reads it, or may change it. A route that only
// reads is answered while another program writes (it takes no write lock); by default a GET (and a
// HEAD) only reads, any other method may change.
enum class Access { reads, writes };

// A route as installed: its method, its path (a prefix when it ends with "*"), who may call it and
// whether it changes the service's data.
struct RouteEntry {
  std::string method;
  std::string path;
  Caller caller = Caller::anyone;
  Access access = Access::writes;
};

// A local HTTP stand-in of the remote service on 127.0.0.1 (on a port asked for, or a free one),
// on its own threads.
// Routes are scripted per method and path; every request is logged. Unscripted paths answer 404
// with an envelope. All members may be called from any thread.
class LocalService {
 public:
  // Requests answered at the same time, at the least; held replies count. (Qt itself opens at most
  // six connections per host, so a client holds at most six requests in flight anyway.)
  static constexpr size_t kWorkerThreads = 16;
  // Changes that may wait at once for the service's data (while another program holds it) beyond
  // the requests above: the service grows by as many threads while every one is busy, and ends
  // them once idle for kIdleWorkerEndMs, so that the changes waiting never hold the thread a read
  // needs. A change more is refused at once while the data is held.
  static constexpr size_t kChangesWaitingMost = 64;
  static constexpr int kIdleWorkerEndMs = 2000;
  // The most a request's body may hold: a picture upload's (a route for Caller::uploader) at most
  // kUploadBodyLimit, any other's kBodyLimit. A longer one is answered 413 and never reaches its
  // route; it is not kept whole in memory meanwhile. A body is taken only as it is sent: a request
  // that names a content coding other than "identity" is answered 415 as its head comes, on any
  // path, and none of its body is read.
  static constexpr size_t kBodyLimit = 1024 * 1024;
  static constexpr size_t kUploadBodyLimit = 10 * 1024 * 1024;

  using Handler = std::function<Reply(const RecordedRequest&)>;

  LocalService();
  ~LocalService();
  LocalService(const LocalService&) = delete;
  LocalService& operator=(const LocalService&) = delete;

  // Binds `port` of 127.0.0.1 (0: a free one) and starts serving; false when it cannot be bound,
  // with why in bindFailure(). A port another program listens on is never shared with it.
  bool start(int port = 0);
  // Why the last start could not bind its port ("another program uses it", or the system's
  // reason); empty after a start that bound one.
  const std::string& bindFailure() const { return bindFailure_; }
  // For `orvalo --demo`: installs the demo routes (installDemo) and starts.
  // False, with `error` set, when the demo cannot be installed or no port can be bound.
  bool startDemo(std::string* error = nullptr);
  // The demo: the bundled demo files' routes, then the demo's routes that keep state between
  // requests (devservice/DemoRoutes.h). False, with `error` set (one line), when a file cannot be
  // read or the demo's database cannot be used.
  bool installDemo(std::string* error = nullptr);
  // From deferRequests() to answerRequests(), every request that comes waits, neither logged nor
  // routed (unlike a held reply, which waits after its route answered): a service can name its
  // address before it has made all it answers from. deferredRequests() tells how many wait now.
  // Requests are answered unless deferred.
  void deferRequests();
  void answerRequests();
  size_t deferredRequests() const;
  // Releases held requests, stops serving and waits for the server's threads.
  void stop();
  bool isRunning() const;
  int port() const { return port_; }
  // "http://127.0.0.1:<port>"
  std::string baseURL() const;

  // Scripts a route. `path` is exact ("/v2/api/ad/list"), or a prefix when it ends with "*"
  // ("/v2/api/ad/*"); an exact route wins over a prefix, a longer prefix over a shorter one.
  // `method` is upper case, or "*" for any method. Scripting a route again replaces it. A fixed
  // reply answers anyone.
  void route(const std::string& method, const std::string& path, Reply reply);
  // A route whose reply is computed from the request (on a server thread); `caller` says who the
  // handler lets call it (the handler itself refuses everyone else), `access` whether it changes
  // the service's data (absent: by its method, see Access).
  void route(const std::string& method, const std::string& path, Handler handler, Caller caller = Caller::anyone,
             std::optional<Access> access = std::nullopt);
  void removeRoute(const std::string& method, const std::string& path);
  // Every scripted route with who may call it, in the order of their (method, path) keys.
  std::vector<RouteEntry> routes() const;
  // What is scripted on exactly this route, as a handler (a fixed reply answers through one);
  // empty when nothing is. Lets a test answer through the demo's own handler around what it
  // scripts.
  Handler handlerFor(const std::string& method, const std::string& path) const;
  void clearRoutes();

  // Loads "METHOD path" -> reply routes from a JSON file (see DemoData). False, with `error`
  // set, when the file is missing or malformed; routes loaded before stay.
  bool loadDemoData(const std::filesystem::path& file, std::string* error = nullptr);

  // Held requests: how many wait now on a path (exact request path; "*" counts all), and letting
  // them answer. release() returns how many it let go.
  size_t heldCount(const std::string& path = "*") const;
  size_t release(const std::string& path);
  size_t releaseAll();

  // Keeps a log of every request from now on, for tests that read it; a service keeps none
  // otherwise (the demo's process answers requests for hours).
  void recordRequests();
  // Runs every handler of a route through `scope` (the demo's: one transaction of its database
  // per request, a read alone for a route that only reads); `answer` computes the reply.
  using Scope = std::function<Reply(Access access, const std::function<Reply()>& answer)>;
  void setScope(Scope scope);

  // The log, oldest first (empty unless recordRequests() was called).
  std::vector<RecordedRequest> requests() const;
  std::vector<RecordedRequest> requests(const std::string& method, const std::string& path) const;
  std::optional<RecordedRequest> lastRequest(const std::string& path = "") const;
  size_t requestCount() const;
  size_t requestCount(const std::string& method, const std::string& path) const;
  void clearLog();

  // State that several routes share (the demo user's wallet): made by `make` on first use,
  // then the same object for the life of this service.
  std::shared_ptr<void> sharedState(const std::string& name, const std::function<std::shared_ptr<void>()>& make);

 private:
  struct Route {
    Reply reply;
    Handler handler;
    Caller caller = Caller::anyone;
    Access access = Access::writes;
  };
  struct Held {
    std::string path;
    bool released = false;
  };

  void handle(RecordedRequest recorded, Reply& out);
  // The most the body of a request to this method and path may hold, once the routes are made.
  size_t bodyLimit(const std::string& method, const std::string& path) const;
  // While requests are deferred, waits (counted among those deferred) until they are answered or
  // the service stops; false when it stopped.
  bool waitWhileDeferred(std::unique_lock<std::mutex>& lock) const;
  std::optional<Route> findRoute(const std::string& method, const std::string& path) const;
  bool waitUntilReleased(const std::string& path);

  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  std::string bindFailure_;

  mutable std::mutex mutex_;
  mutable std::condition_variable releasedSignal_;
  std::map<std::pair<std::string, std::string>, Route> routes_;  // (method, path)
  bool recording_ = false;
  std::vector<RecordedRequest> log_;
  Scope scope_;
  std::vector<std::shared_ptr<Held>> held_;
  bool stopping_ = false;
  bool answering_ = true;
  mutable size_t waiting_ = 0;
  // Client ports of the connections that brought a request (each brings one): stopping lets
  // them finish their reply and ends only the others.
  std::set<int> servedPorts_;
  std::map<std::string, std::shared_ptr<void>> shared_;
};

}  // namespace devservice
