/*
 * Shows a service web page and answers the calls its scripts make through the bridge. viewDidLoad
 * fixes the address, sets up the bridge and only then lets the base class go on. From there the
 * page drives the screen: its messages store share text, a link or a rank in fields that
 * shareCurrentPage reads later, or act at once by sharing, signing a request or opening a shop.
 * The share button stays hidden until a load has finished, and a page can keep it hidden.
 * Callbacks hold the screen weakly, so one that arrives after the screen has gone finds nothing to
 * act on.
 */
#include "browse/RKActivitiesViewController.h"

#include "api/RKLog.h"
#include "api/RKServiceHosts.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "model/account/RKUserInfoModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/ScriptBridge.h"
#include "shell/RKCustomButton.h"

#include <algorithm>
#include <cctype>

namespace {

// Reads one value as text whatever its JSON type: 7 and "7" both give "7", and a fraction gives
// its JSON text. A missing key, null, a boolean, an array or an object gives an empty string, so
// callers need no check of their own.
std::string activitiesText(const Json& object, const char* key) {
  if (!object.is_object() || !object.contains(key)) return {};
  const Json& value = object[key];
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number_integer()) return std::to_string(value.get<long long>());
  if (value.is_number()) return foundation::toJsonText(value);
  return {};
}

// Reads the saved login anew at each call, so a change of user shows at the next use. The result
// is null when nothing usable is stored, and the record's own fields may still be unset, which is
// why callers test both.
std::shared_ptr<RKUserInfoModel> activitiesStoredUser() {
  Json stored = foundation::UserDefaults::standardUserDefaults().dictionaryForKey(UJLoginStore::kUserInfoKey);
  if (!stored.is_object() || !stored.contains("user")) return nullptr;
  return foundation::Record::fromJson<RKUserInfoModel>(stored["user"]);
}

}  // namespace

// Missing arguments leave empty texts and a page that is not a ranking. isRanking has to be set
// before viewDidLoad, which uses it for the address and for the choice of handlers.
std::shared_ptr<RKActivitiesViewController> RKActivitiesViewController::withArguments(const Json& arguments) {
  auto screen = std::make_shared<RKActivitiesViewController>();
  screen->setActivityUrl(activitiesText(arguments, "activityUrl"));
  screen->setActivityTitle(activitiesText(arguments, "activityTitle"));
  screen->setImgUrl(activitiesText(arguments, "imgUrl"));
  if (arguments.is_object() && arguments.contains("isRanking")) {
    const Json& flag = arguments["isRanking"];
    screen->setIsRanking(flag.is_boolean() ? flag.get<bool>() : foundation::boolValue(flag));
  }
  screen->setHidesBottomBarWhenPushed(true);
  return screen;
}

RKActivitiesViewController::~RKActivitiesViewController() = default;

bool RKActivitiesViewController::opensAddress(const std::string& url) {
  return RKServiceHosts::hostOf(url).has_value();
}

// "12345678901" becomes "123xxxx8901": characters four to seven are replaced and anything past the
// eleventh is dropped. "12" becomes "12xxxx", and an empty number becomes just "xxxx".
std::string RKActivitiesViewController::maskedPhone(const std::string& phone) {
  if (phone.size() >= 11) return phone.substr(0, 3) + "xxxx" + phone.substr(7, 4);
  return phone.substr(0, std::min<std::size_t>(3, phone.size())) + "xxxx";
}

// The user's id and phone are added on top of the common headers, each only when the stored record
// has it. With nobody stored the common headers go out alone.
Json RKActivitiesViewController::signatureHeaders(const std::string& requestDescp) {
  Json headers = Utils::getAuthCommonParamsDicWith(requestDescp);
  if (auto user = activitiesStoredUser()) {
    if (user->id) headers["userid"] = *user->id;
    if (user->mobileNo) headers["mobileno"] = *user->mobileNo;
  }
  return headers;
}

// Negative numbers, fractions and other types leave the id empty and so give nullopt, as does text
// such as "7/a". The limit of 19 characters is the digit count of the largest long long.
std::optional<std::string> RKActivitiesViewController::shopIdFrom(const Json& value) {
  std::string id;
  if (value.is_string()) {
    id = value.get<std::string>();
  } else if (value.is_number_unsigned() || (value.is_number_integer() && value.get<long long>() >= 0)) {
    id = std::to_string(value.get<long long>());
  }
  if (id.empty() || id.size() > 19) return std::nullopt;
  if (!std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) return std::nullopt;
  return id;
}

// The order matters: the address must be complete before it is checked, handed on and used for the
// bridge's origins. The ranking page gets the user's id as its fragment, for example "#42", or a
// bare "#" when no user is stored. Because activityUrl_ itself is extended, a second run would
// append the fragment again.
void RKActivitiesViewController::viewDidLoad() {
  if (isRanking_) {
    auto user = activitiesStoredUser();
    activityUrl_ = activityUrl_ + "#" + (user && user->id ? *user->id : std::string());
  }
  setWebTitle(activityTitle_);
  // A link of another kind ("file:", "data:", ...) could show the phone's own files: nothing loads.
  setWebUrlStr(opensAddress(activityUrl_) ? activityUrl_ : std::string());
  // The bridge is there before the first page starts, so that its scripts find it.
  setUpBridge();
  RKWebViewController::viewDidLoad();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  setRightBarButtonWithImage("ic_topbar_share_nor", std::nullopt, 1, [weak] {
    if (auto self = std::dynamic_pointer_cast<RKActivitiesViewController>(weak.lock())) self->shareCurrentPage();
  });
  // Hidden until webViewDidFinishLoad reveals it, so a page that never finishes loading offers no
  // share button.
  if (rightBarButton()) rightBarButton()->setHidden(true);
}

// Registers the handlers once; the guard keeps a second call from replacing a bridge already in
// use. Apart from getSignature, each handler responds even when the data is unusable or the screen
// has gone, so the page's callback still runs.
void RKActivitiesViewController::setUpBridge() {
  if (bridge_) return;
  webView()->setDelegate(selfAs<ui::WebViewDelegate>());
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto screen = [weak] { return std::dynamic_pointer_cast<RKActivitiesViewController>(weak.lock()); };
  // Only that a message came is noted: what a page sends may carry anything.
  bridge_ = std::make_shared<ui::ScriptBridge>(
      webView(), bridgeOrigins(activityUrl_), [](const Json&, const ui::ScriptBridge::ResponseCallback& respond) {
        RKLog::write("activity page: a message without a handler");
        respond(kResponseText);
      });
  bridge_->registerHandler("toShare", [screen](const Json& data, const ui::ScriptBridge::ResponseCallback& respond) {
    if (auto self = screen(); self && data.is_object() && !data.empty()) {
      self->shareWithTitle(std::string("test"), activitiesText(data, "content"), activitiesText(data, "imgUrl"),
                           activitiesText(data, "url"));
    }
    respond(kResponseText);
  });
  // The message itself is the event name, so only non-empty text is counted.
  bridge_->registerHandler("toUMeng", [](const Json& data, const ui::ScriptBridge::ResponseCallback& respond) {
    if (data.is_string() && !data.get<std::string>().empty()) sdk::Analytics::shared().event(data.get<std::string>());
    respond(kResponseText);
  });
  bridge_->registerHandler("getSignature", [weak](const Json& data, const ui::ScriptBridge::ResponseCallback& respond) {
    auto self = std::dynamic_pointer_cast<RKActivitiesViewController>(weak.lock());
    // No response at all here or for a page of a foreign origin: signed headers carry the user's
    // id and phone, and the page may have navigated on since it sent the message.
    if (!self) return;
    // The bridge already serves allowed pages only; the page shown now must be one too.
    const std::string origin = ui::ScriptBridge::originOf(self->webView()->currentURL());
    const auto allowed = bridgeOrigins(self->activityUrl_);
    if (origin.empty() || std::find(allowed.begin(), allowed.end(), origin) == allowed.end()) return;
    if (!data.is_object() || !data.contains("requestDescp") || !data["requestDescp"].is_string()) {
      respond(kResponseText);
      return;
    }
    respond(Utils::toJson(signatureHeaders(data["requestDescp"].get<std::string>())));
  });
  // This text and the link of shareURL are kept for the share button. A message without the
  // expected key stores an empty string and so clears the earlier value.
  bridge_->registerHandler("shareContent", [screen](const Json& data, const ui::ScriptBridge::ResponseCallback& respond) {
    if (auto self = screen()) self->shareContentStr_ = activitiesText(data, "content");
    respond(kResponseText);
  });
  bridge_->registerHandler("shareURL", [screen](const Json& data, const ui::ScriptBridge::ResponseCallback& respond) {
    if (auto self = screen()) self->shareUrlStr_ = activitiesText(data, "url");
    respond(kResponseText);
  });
  // Other pages get no such handler, so there the message ends in the default one above.
  if (isRanking_) {
    bridge_->registerHandler("toRankingNum",
                             [screen](const Json& data, const ui::ScriptBridge::ResponseCallback& respond) {
                               if (auto self = screen()) self->rankingNum_ = activitiesText(data, "rankingNum");
                               respond(kResponseText);
                             });
  }
  bridge_->registerHandler("toShopVC", [screen](const Json& data, const ui::ScriptBridge::ResponseCallback& respond) {
    auto self = screen();
    // The id goes into the path of a signed request: digits only.
    if (auto id = shopIdFrom(data.is_object() && data.contains("shopId") ? data["shopId"] : Json()); self && id) {
      self->openShop(*id);
    }
    respond(kResponseText);
  });
  bridge_->registerHandler("hiddenRightShareBtn",
                           [screen](const Json&, const ui::ScriptBridge::ResponseCallback& respond) {
                             if (auto self = screen()) {
                               // The flag is needed besides hiding the button, because
                               // webViewDidFinishLoad sets the button's state from it and would
                               // otherwise show it again. Nothing in this class resets it, so it
                               // also holds for pages loaded later.
                               self->isHiddenShareBtn_ = true;
                               if (self->rightBarButton()) self->rightBarButton()->setHidden(true);
                             }
                             respond(kResponseText);
                           });
}

// Expects an id that shopIdFrom has accepted. Without a store screen or a navigation controller
// nothing is opened.
void RKActivitiesViewController::openShop(const std::string& shopId) {
  auto store = ui::ScreenFactory::instantiate("RKBrowse", "GEBStoreDetailsViewController", Json{{"storeId", shopId}});
  if (!store || !navigationController()) return;
  store->setHidesBottomBarWhenPushed(true);
  navigationController()->pushViewController(store, true);
}

void RKActivitiesViewController::onReturnBtnClicked() {
  if (webView() && webView()->canGoBack()) {
    webView()->goBack();
    return;
  }
  RKWebViewController::onReturnBtnClicked();
}

void RKActivitiesViewController::webViewDidStartLoad(ui::WebView&) { RKLog::write("activity page: load started"); }

// Leaves the title and the share button as they were; the error text is kept out of the log.
void RKActivitiesViewController::webViewDidFailLoad(ui::WebView&, const std::string&) {
  RKLog::write("activity page: load ended");
}

void RKActivitiesViewController::webViewDidFinishLoad(ui::WebView& webView) {
  RKLog::write("activity page: load ended");
  // A finish reported while the view is still loading is passed over, so title and button change
  // only once the load is complete.
  if (webView.isLoading()) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // The title arrives later through a callback, by which time the screen may be gone. It replaces
  // the title given at opening.
  webView.evaluateJavaScript("document.title", [weak](const Json& title) {
    auto self = std::dynamic_pointer_cast<RKActivitiesViewController>(weak.lock());
    if (!self) return;
    if (title.is_string()) self->navigationItem().setTitle(title.get<std::string>());
    if (self->rightBarButton()) self->rightBarButton()->setHidden(self->isHiddenShareBtn_);
  });
}

void RKActivitiesViewController::shareCurrentPage() {
  if (isRanking_) {
    sdk::Analytics::shared().event("mymoney_chart_share");
    std::string text;
    // A rank of zero, as before the page has sent one, leaves the share text empty.
    if (foundation::integerValue(Json(rankingNum_)) != 0) {
      auto user = activitiesStoredUser();
      std::string name = user && user->name ? *user->name : std::string();
      // The stored name comes first. Without one the phone number stands in, masked because the
      // text goes to other people.
      if (name.empty()) {
        name = maskedPhone(
            foundation::UserDefaults::standardUserDefaults().stringForKey(UJLoginStore::kPhoneKey).value_or(""));
      }
      text = "你的朋友" + name + "Ta在Orvalo友排行榜里位居第" + rankingNum_ + "位，快来和Ta一起赚钱吧";
    }
    shareWithTitle(std::string("看广告就赚钱"), text, std::string("iphone"), activityUrl_ + "?noapp");
    return;
  }
  // A link sent through shareURL wins over the address shown now, which may differ from
  // activityUrl_ after the user has followed links.
  const std::string link = !shareUrlStr_.empty() ? shareUrlStr_ : webView()->currentURL();
  shareWithTitle(webView()->title(), shareContentStr_, imgUrl_, link);
}
