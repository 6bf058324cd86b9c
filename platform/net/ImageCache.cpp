#include "platform/net/ImageCache.h"

#include "platform/foundation/Crypto.h"
#include "platform/foundation/PendingWork.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/BoundedReply.h"

#include <QByteArray>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <list>
#include <map>
#include <set>
#include <vector>

namespace net {

namespace {

constexpr std::uint64_t kMemoryLimit = 64ull * 1024 * 1024;
// A picture's download may be this long at most; an endless one would otherwise fill memory,
// since a stream that keeps coming never times out.
constexpr qint64 kMaxPictureBytes = 16 * 1024 * 1024;
// How much of a download Qt holds before it is taken over and counted.
constexpr qint64 kPictureReadBufferBytes = 256 * 1024;
// Redirects a picture's address may go through.
constexpr int kMostPictureRedirects = 10;

// Pictures come over the web only. An address from a reply naming a local file (or a pipe, whose
// opening waits for a writer, or a device that never ends) is never opened; the app's own pictures
// and those picked from disk do not come through here.
bool isImageAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty();
}

std::uint64_t costOf(const ui::Image& image) {
  ui::Size s = image.size();
  return static_cast<std::uint64_t>(s.width * image.scale() * s.height * image.scale() * 4) + 64;
}

}  // namespace

class ImageCache::Impl {
 public:
  // A download's time-out. Timer ids belong to one scheduler; tests replace it between cases.
  struct Clock {
    const foundation::Scheduler* scheduler = nullptr;
    foundation::TimerId timer = 0;
    std::uint64_t id = 0;  // tells this download's time-out from that of an earlier one
  };
  struct Download {
    QNetworkReply* reply = nullptr;
    std::string bytes;  // what arrived so far
    bool tooLarge = false;
    bool timedOut = false;
    int redirects = 0;  // that led to this download
    Clock clock;        // the time the download, redirects included, has
  };

  explicit Impl(std::filesystem::path fixed) : fixed_(std::move(fixed)) {}
  ~Impl() {
    // Downloads in flight end without calling back.
    for (auto& [url, download] : replies_) {
      stopClock(download);
      QObject::disconnect(download.reply, nullptr, nullptr, nullptr);
      // One that Qt gave up with an error has ended already.
      if (download.reply->error() == QNetworkReply::NoError) download.reply->abort();
      download.reply->deleteLater();
    }
    delete manager_;
  }

  std::filesystem::path directory() {
    std::filesystem::path dir =
        fixed_.empty() ? foundation::UserDefaults::dataDirectory() / "ImageCache" : fixed_;
    if (dir != lastDirectory_) {
      // Another data directory: what memory holds belongs to the other one.
      memory_.clear();
      order_.clear();
      memoryCost_ = 0;
      lastDirectory_ = dir;
    }
    return dir;
  }

  std::filesystem::path fileFor(const std::string& url) {
    return directory() / foundation::Crypto::md5Hex(url);
  }

  ui::Image fromMemory(const std::string& url) {
    directory();
    auto it = memory_.find(url);
    if (it == memory_.end()) return ui::Image();
    order_.splice(order_.end(), order_, it->second.position);
    return it->second.image;
  }

  void remember(const std::string& url, const ui::Image& image) {
    directory();
    if (auto it = memory_.find(url); it != memory_.end()) {
      memoryCost_ -= it->second.cost;
      order_.erase(it->second.position);
      memory_.erase(it);
    }
    std::uint64_t cost = costOf(image);
    order_.push_back(url);
    memory_[url] = {image, cost, std::prev(order_.end())};
    memoryCost_ += cost;
    while (memoryCost_ > kMemoryLimit && order_.size() > 1) {
      auto oldest = memory_.find(order_.front());
      memoryCost_ -= oldest->second.cost;
      memory_.erase(oldest);
      order_.pop_front();
    }
  }

  std::optional<std::string> fromDisk(const std::string& url) {
    std::ifstream in(fileFor(url), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) return std::nullopt;
    return bytes;
  }

  void store(const std::string& url, const std::string& bytes) {
    std::error_code ec;
    std::filesystem::path dir = directory();
    std::filesystem::create_directories(dir, ec);
    std::filesystem::path file = fileFor(url);
    std::filesystem::path temporary = file;
    temporary += ".part";
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      if (!out) return;
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
      if (!out) return;
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) std::filesystem::remove(temporary, ec);
  }

  // From memory or disk; null when neither has it.
  ui::Image cached(const std::string& url) {
    ui::Image image = fromMemory(url);
    if (!image.isNull()) return image;
    auto bytes = fromDisk(url);
    if (!bytes) return ui::Image();
    image = ui::Image::withData(*bytes);
    if (image.isNull()) {
      // A damaged file is dropped, so that the next load downloads the picture again.
      std::error_code ec;
      std::filesystem::remove(fileFor(url), ec);
      return image;
    }
    remember(url, image);
    return image;
  }

  void load(const std::string& url, Completion completion) {
    QUrl address(QString::fromStdString(url));
    if (url.empty() || !isImageAddress(address)) {
      if (completion) completion(ui::Image(), false);
      return;
    }
    ui::Image image = cached(url);
    if (!image.isNull()) {
      if (completion) completion(image, false);
      return;
    }
    waiting_[url].push_back(std::move(completion));
    if (replies_.count(url)) return;  // already downloading
    // The whole download, redirects included, has its time: a picture that trickles would
    // otherwise hold its connection for ever (Qt's own time-out waits only for a silence).
    const std::uint64_t id = ++lastClock_;
    const Clock clock{&foundation::Scheduler::shared(),
                      foundation::after(timeoutSeconds_, [this, url, id] { timedOut(url, id); }), id};
    startDownload(url, address, directory(), 0, clock);
  }

  // Downloads the picture of `url` from `address`, the address itself or where it was sent.
  void startDownload(const std::string& url, const QUrl& address, const std::filesystem::path& dir, int redirects,
                     const Clock& clock) {
    if (!manager_) manager_ = new QNetworkAccessManager;
    QNetworkRequest request(address);
    // Redirects are followed here, each one a download bounded from its first byte: Qt would
    // start the next request itself, past the bound.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    // Qt's own time-out runs on real time, whatever the app's clock does: a download whose
    // connection Qt never hears end is given up all the same.
    request.setTransferTimeout(static_cast<int>(std::min(std::ceil(timeoutSeconds_ * 1000), 2.0e9)));
    QNetworkReply* reply =
        BoundedReply::start(*manager_, [&] { return manager_->get(request); }, kPictureReadBufferBytes);
    QObject::connect(reply, &QObject::destroyed, reply,
                     [work = foundation::PendingWork::begin("picture " + address.toString().toStdString(),
                                                            [reply = QPointer<QNetworkReply>(reply)] {
                                                              if (reply && reply->isRunning()) {
                                                                BoundedReply::abortForApp(*reply);
                                                              }
                                                            })] {});
    replies_[url] = Download{reply, {}, false, false, redirects, clock};
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, url] { takeBytes(url); });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, url, reply, dir] { finished(url, reply, dir); });
    // Qt may report an error on a reply and never finish it (a compressed picture it gave up, say):
    // the download ends at the error, on the next turn, unless the reply has finished by then.
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply, [this, url, reply, dir] {
      QMetaObject::invokeMethod(reply, [this, url, reply, dir] { finished(url, reply, dir); }, Qt::QueuedConnection);
    });
  }

  // Moves what arrived into the download's bytes; a download that grows too long is abandoned.
  void takeBytes(const std::string& url) {
    auto it = replies_.find(url);
    if (it == replies_.end() || it->second.tooLarge || it->second.timedOut) return;
    Download& download = it->second;
    const QByteArray chunk = download.reply->readAll();
    if (static_cast<qint64>(download.bytes.size()) + chunk.size() > kMaxPictureBytes) {
      download.tooLarge = true;
      download.bytes.clear();
      download.reply->abort();
      return;
    }
    download.bytes.append(chunk.constData(), static_cast<size_t>(chunk.size()));
  }

  // The download's time is up: it is given up, its connection closed.
  void timedOut(const std::string& url, std::uint64_t clock) {
    auto it = replies_.find(url);
    if (it == replies_.end() || it->second.clock.id != clock) return;
    it->second.clock.timer = 0;  // it has fired
    it->second.timedOut = true;
    QNetworkReply* reply = it->second.reply;
    if (reply->isRunning() && reply->error() == QNetworkReply::NoError) {
      reply->abort();  // finishes it
    } else {
      finished(url, reply, directory());
    }
  }

  static void stopClock(Download& download) {
    if (download.clock.timer && download.clock.scheduler == &foundation::Scheduler::shared()) {
      foundation::cancel(download.clock.timer);
    }
    download.clock.timer = 0;
  }

  void finished(const std::string& url, QNetworkReply* reply, const std::filesystem::path& dir) {
    auto found = replies_.find(url);
    // A download given up already (its reply's finish comes late).
    if (found == replies_.end() || found->second.reply != reply) return;
    takeBytes(url);
    reply->deleteLater();
    int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Sent elsewhere, as Qt would follow: never from https to http.
    const QUrl target = reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    const Download& sent = found->second;
    if (status >= 300 && status < 400 && target.isValid() && !sent.tooLarge && !sent.timedOut &&
        sent.redirects < kMostPictureRedirects) {
      const QUrl next = reply->url().resolved(target);
      const QString scheme = next.scheme().toLower();
      const bool fromHttps = reply->url().scheme().toLower() == "https";
      if (isImageAddress(next) && (scheme == "https" || (scheme == "http" && !fromHttps))) {
        // The same clock goes on.
        startDownload(url, next, dir, sent.redirects + 1, sent.clock);
        return;
      }
    }
    Download download = std::move(found->second);
    replies_.erase(found);
    stopClock(download);
    ui::Image image;
    std::string bytes;
    if (!download.tooLarge && !download.timedOut && reply->error() == QNetworkReply::NoError && status >= 200 &&
        status < 300) {
      bytes = std::move(download.bytes);
      image = ui::Image::withData(bytes);
    }
    // The data directory may have changed while the picture was on its way: it is not kept then.
    if (!image.isNull() && dir == directory()) {
      remember(url, image);
      store(url, bytes);
    }
    auto callbacks = std::move(waiting_[url]);
    waiting_.erase(url);
    for (auto& callback : callbacks) {
      if (callback) callback(image, !image.isNull());
    }
  }

  std::filesystem::path fixed_;
  std::filesystem::path lastDirectory_;
  struct Entry {
    ui::Image image;
    std::uint64_t cost;
    std::list<std::string>::iterator position;
  };
  std::map<std::string, Entry> memory_;
  std::list<std::string> order_;  // least recently used first
  std::uint64_t memoryCost_ = 0;
  QNetworkAccessManager* manager_ = nullptr;
  std::uint64_t lastClock_ = 0;
  std::map<std::string, Download> replies_;
  std::map<std::string, std::vector<Completion>> waiting_;
  double timeoutSeconds_ = 30;
  // The latest load asked for each view slot: (view, slot) -> ticket.
  std::map<std::pair<const ui::View*, std::string>, std::uint64_t> tickets_;
  std::uint64_t lastTicket_ = 0;
};

ImageCache& ImageCache::shared() {
  static ImageCache* cache = new ImageCache();
  return *cache;
}

ImageCache::ImageCache(std::filesystem::path directory) : impl_(std::make_unique<Impl>(std::move(directory))) {}

ImageCache::~ImageCache() = default;

void ImageCache::loadImage(const std::string& url, Completion completion) { impl_->load(url, std::move(completion)); }

namespace {

// Loads into one slot of a view (its picture, or a button state's picture or background).
template <class V>
void loadInto(ImageCache& cache, std::map<std::pair<const ui::View*, std::string>, std::uint64_t>& tickets,
              std::uint64_t& lastTicket, const std::shared_ptr<V>& view, const std::string& slot,
              const std::string& url, std::function<void(V&, const ui::Image&)> show,
              const ui::Image& placeholder, ImageCache::Completion completion) {
  if (!view) {
    cache.loadImage(url, std::move(completion));
    return;
  }
  auto key = std::make_pair(static_cast<const ui::View*>(view.get()), slot);
  std::uint64_t ticket = ++lastTicket;
  tickets[key] = ticket;
  show(*view, placeholder);
  std::weak_ptr<V> weak = view;
  cache.loadImage(url, [&tickets, key, ticket, weak, show, completion = std::move(completion)](
                           const ui::Image& image, bool fromNetwork) {
    auto target = weak.lock();
    auto it = tickets.find(key);
    bool current = target && it != tickets.end() && it->second == ticket;
    if (current) tickets.erase(it);
    if (current && !image.isNull()) show(*target, image);
    if (completion) completion(image, fromNetwork);
  });
}

}  // namespace

void ImageCache::setImage(const std::shared_ptr<ui::ImageView>& view, const std::string& url,
                          const ui::Image& placeholder, Completion completion) {
  loadInto<ui::ImageView>(*this, impl_->tickets_, impl_->lastTicket_, view, "image", url,
                          [](ui::ImageView& v, const ui::Image& image) { v.setImage(image); }, placeholder,
                          std::move(completion));
}

void ImageCache::setImage(const std::shared_ptr<ui::Button>& button, const std::string& url, unsigned state,
                          const ui::Image& placeholder, Completion completion) {
  loadInto<ui::Button>(*this, impl_->tickets_, impl_->lastTicket_, button, "image:" + std::to_string(state), url,
                       [state](ui::Button& b, const ui::Image& image) { b.setImage(image, state); }, placeholder,
                       std::move(completion));
}

void ImageCache::setBackgroundImage(const std::shared_ptr<ui::Button>& button, const std::string& url,
                                    unsigned state, const ui::Image& placeholder, Completion completion) {
  loadInto<ui::Button>(*this, impl_->tickets_, impl_->lastTicket_, button, "background:" + std::to_string(state),
                       url, [state](ui::Button& b, const ui::Image& image) { b.setBackgroundImage(image, state); },
                       placeholder, std::move(completion));
}

void ImageCache::cancel(const ui::View& view) {
  std::erase_if(impl_->tickets_, [&](const auto& entry) { return entry.first.first == &view; });
}

std::optional<std::string> ImageCache::cachedData(const std::string& url) { return impl_->fromDisk(url); }

ui::Image ImageCache::cachedImage(const std::string& url) { return impl_->cached(url); }

std::uint64_t ImageCache::diskSize() {
  std::uint64_t total = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(impl_->directory(), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) total += it->file_size(ec);
  }
  return total;
}

int ImageCache::diskCount() {
  int count = 0;
  std::error_code ec;
  for (auto it = std::filesystem::directory_iterator(impl_->directory(), ec);
       !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (it->is_regular_file(ec)) ++count;
  }
  return count;
}

void ImageCache::clearMemory() {
  impl_->memory_.clear();
  impl_->order_.clear();
  impl_->memoryCost_ = 0;
}

void ImageCache::clearDisk() {
  std::error_code ec;
  std::filesystem::remove_all(impl_->directory(), ec);
}

std::filesystem::path ImageCache::directory() { return impl_->directory(); }

void ImageCache::setTimeoutSeconds(double seconds) {
  if (seconds > 0) impl_->timeoutSeconds_ = seconds;
}

}  // namespace net
