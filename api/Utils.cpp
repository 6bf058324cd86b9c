/*
 * Builds the request headers and their signature, and holds small helpers for colours, districts,
 * views, images and the main screen. A signed call goes from source text to one timestamp, then to
 * "ak" and "signature", which both take in the MD5 of the source. Phone, token and districts are
 * read from the user defaults on each call, so a change there shows in the next one. Position and
 * window come through provider functions set from outside and kept in function-local statics, with
 * no lock around them.
 */
#include "api/Utils.h"

#include "api/RKLog.h"
#include "model/api/RKDistrictsModelWrapper.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/ViewController.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <utility>

namespace {

// Hands out a reference to the one stored function, so the setter's assignment is what the getter
// sees; it is built on first use, whatever the order of static initialisation.
std::function<sdk::Coordinate()>& coordinateProvider() {
  static std::function<sdk::Coordinate()> provider;
  return provider;
}

std::string printed(const char* format, double value) {
  // Longer output is cut to 63 characters; "%f" gives six decimals, so 1.5 becomes "1.500000".
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// The text a parameter value takes in the signing source.
std::string valueText(const Json& value) {
  // A string goes in raw; printed as JSON text it would bring its quotes into the source.
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return foundation::numberText(value);
  // Null keeps its key in the source: {"k": null} gives "k=".
  if (value.is_null()) return "";
  return foundation::toJsonText(value);
}

}  // namespace

// ---- headers and signature ----

Json Utils::getCommonParamsDic() {
  sdk::Coordinate here = getMyCoordinate();
  Json headers = Json::object();
  headers["platform"] = "ios";
  headers["version"] = foundation::Bundle::shortVersion();
  headers["longitude"] = printed("%f", here.longitude);
  headers["latitude"] = printed("%f", here.latitude);
  return headers;
}

Json Utils::getAuthCommonParamsDicWith(const std::string& source) {
  Json headers = getCommonParamsDic();
  // Taken once for both headers: "ak" carries the timestamp readably while the signature hashes
  // it, so two clock readings could make them disagree.
  std::string timestamp = getTimestamp();
  headers["ak"] = getAkWith(source, timestamp);
  headers["signature"] = getSignatureWith(source, timestamp);
  return headers;
}

// "%.0f" prints neither decimals nor an exponent, so a clock value of 1.5 becomes "1500".
std::string Utils::getTimestamp() { return printed("%.0f", foundation::now() * 1000.0); }

std::string Utils::md5(const std::string& text) { return foundation::Crypto::md5HexUpToFirstZero(text); }

std::string Utils::getAkWith(const std::string& source, const std::string& timestamp) {
  // Without a stored phone the literal "(null)" stands in, which keeps the three colon-separated
  // parts of "ak".
  std::string phone = getMyPhoneNum().value_or("(null)");
  return foundation::Crypto::base64Encode(phone + ":" + timestamp + ":" + md5(source));
}

std::string Utils::getSignatureWith(const std::string& source, const std::string& timestamp) {
  // The token is hash input here and the header gets just the hex digest. The order of the parts
  // is fixed: the source digest is hashed again behind the timestamp, then that result follows
  // token and timestamp.
  return foundation::Crypto::sha1Hex(getMyToken() + timestamp + md5(timestamp + md5(source)));
}

std::string Utils::getMyToken() {
  return foundation::UserDefaults::standardUserDefaults().stringForKey("USERDEFAULTS_USER_TOKEN_KEY").value_or("");
}

std::optional<std::string> Utils::getMyPhoneNum() {
  return foundation::UserDefaults::standardUserDefaults().stringForKey("USERDEFAULTS_USER_PHONE_NUM_KEY");
}

sdk::Coordinate Utils::getMyCoordinate() {
  const auto& provider = coordinateProvider();
  return provider ? provider() : sdk::Coordinate{};
}

void Utils::setCoordinateProvider(std::function<sdk::Coordinate()> provider) {
  coordinateProvider() = std::move(provider);
}

// Joins an object's entries as key=value pairs, one pair for each list item: {"b": ["y", "x"],
// "a": "1"} gives "a=1&b=x&b=y". An empty list adds no pair, and anything but an object gives
// empty text.
std::string Utils::sortedPairs(const Json& parameters) {
  std::string out;
  if (!parameters.is_object()) return out;
  auto add = [&out](const std::string& key, const std::string& value) {
    if (!out.empty()) out += '&';
    out += key;
    out += '=';
    out += value;
  };
  // Object keys iterate in ascending byte order.
  for (auto it = parameters.begin(); it != parameters.end(); ++it) {
    if (it.value().is_array()) {
      std::vector<std::string> items;
      for (const Json& item : it.value()) items.push_back(valueText(item));
      // Items are ordered as text, not by number, so "10" comes before "9"; the order they had in
      // the list is lost.
      std::sort(items.begin(), items.end());
      for (const std::string& item : items) add(it.key(), item);
    } else {
      add(it.key(), valueText(it.value()));
    }
  }
  return out;
}

// ---- values ----

ui::Color Utils::colorWithHexString(const std::string& hex) {
  const ui::Color red = ui::Color::rgba(1, 0, 0, 1);
  size_t b = hex.find_first_not_of(" \t\r\n\v\f");
  if (b == std::string::npos) return red;
  size_t e = hex.find_last_not_of(" \t\r\n\v\f");
  std::string text = hex.substr(b, e - b + 1);
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  if (text.size() < 6) return red;
  if (text.starts_with("0X")) text.erase(0, 2);
  if (text.starts_with("#")) text.erase(0, 1);
  if (text.size() != 6) return red;
  // Each pair is read like a scanner reads hex: its leading hex digits, 0 when it has none.
  auto component = [&text](size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 2 && std::isxdigit(static_cast<unsigned char>(text[i])); ++i) {
      char c = text[i];
      // Letters are upper case by now, so subtracting 'A' is enough; the pair "1G" stops at G and
      // yields 1.
      value = value * 16 + (c <= '9' ? c - '0' : c - 'A' + 10);
    }
    return value / 255.0;
  };
  return ui::Color::rgba(component(0), component(2), component(4), 1.0);
}

std::string Utils::toJson(const Json& value) { return foundation::toJsonText(value); }

// ---- districts ----

std::vector<std::shared_ptr<RKDistrictsModel>> Utils::getDistrictsModel() {
  Json stored = foundation::UserDefaults::standardUserDefaults().dictionaryForKey("USERDEFAULTS_BASICDATA_DISTRICT");
  std::vector<std::string> dropped;
  auto wrapper = foundation::Record::fromJson<RKDistrictsModelWrapper>(stored, nullptr, &dropped);
  for (const std::string& why : dropped) RKLog::write("stored district list: left out " + why);
  if (!wrapper || !wrapper->districts) return {};
  std::vector<std::shared_ptr<RKDistrictsModel>> list;
  // Null entries are left out here, so callers may dereference each district unchecked; the
  // children lists are not filtered and still need a check.
  for (const auto& district : *wrapper->districts) {
    if (district) list.push_back(district);
  }
  return list;
}

std::optional<std::string> Utils::getCityIDWithCityName(const std::string& cityName) {
  auto districts = getDistrictsModel();
  static const char* const kMunicipalities[] = {"天津市", "北京市", "上海市", "重庆市"};
  bool municipality = std::any_of(std::begin(kMunicipalities), std::end(kMunicipalities),
                                  [&](const char* name) { return cityName == name; });
  // These four cities are looked up among the top-level entries and not among the children; one
  // that is not stored there ends the search with no id.
  if (municipality) {
    for (const auto& top : districts) {
      if (top->districtName == cityName) return top->id;
    }
    return std::nullopt;
  }
  std::optional<std::string> found;
  for (const auto& province : districts) {
    if (!province->children) continue;
    for (const auto& city : *province->children) {
      if (city && city->districtName == cityName) {
        found = city->id;
        // Leaves just the inner loop: the remaining provinces are still searched, and a later
        // match replaces this one.
        break;
      }
    }
  }
  return found;
}

// ---- views, images and text ----

namespace {

std::function<ui::Window*()>& windowProvider() {
  static std::function<ui::Window*()> provider;
  return provider;
}

}  // namespace

void Utils::cornerView(ui::View& view, double radius, double borderWidth, const ui::Color& borderColor) {
  // A radius or border width of zero or less leaves the view's present value alone instead of
  // clearing it; clipping is switched on in either case.
  if (radius > 0) view.setCornerRadius(radius);
  if (borderWidth > 0) {
    view.setBorderWidth(borderWidth);
    view.setBorderColor(borderColor);
  }
  view.setClipsToBounds(true);
}

std::shared_ptr<ui::Button> Utils::createButtonWithBgImg(const ui::Image& image,
                                                         const std::optional<std::string>& text) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  if (image) {
    button->setFrame(ui::Rect(ui::Point{}, image.size()));
    button->setImage(image, ui::ControlStateNormal);
  }
  if (text) {
    // Runs after the image branch, so a button given both ends up 40 by 30 and not the image's
    // size.
    button->setFrame(ui::Rect(0, 0, 40, 30));
    button->setTitle(*text, ui::ControlStateNormal);
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
    button->setCornerRadius(4);
    button->setBorderWidth(1);
    button->setBorderColor(ui::Color::whiteColor());
  }
  return button;
}

ui::Image Utils::scaleImage(const ui::Image& image, float toScale) {
  if (!image) return ui::Image();
  const ui::Size target{image.size().width * toScale, image.size().height * toScale};
  // scaledTo keeps the image's own scale, so ask for that many pixels; cutting out the whole
  // bitmap then gives an image of scale 1.
  const double scale = image.scale();
  ui::Image drawn = image.scaledTo({target.width / scale, target.height / scale});
  return drawn.croppedTo(ui::Rect(ui::Point{}, target));
}

ui::Image Utils::scaleImage(const ui::Image& image, ui::Size toSize) {
  if (!image) return ui::Image();
  const double width = toSize.width * 2;
  const double height = toSize.height * 2;
  const ui::Size size = image.size();
  // Guards the divisions below; written as a negation so that a NaN size is turned away too.
  if (!(size.width > 0 && size.height > 0 && width > 0 && height > 0)) return ui::Image();
  // One factor, the larger of the two: the picture just covers the target in both directions,
  // so the centred cut loses only what sticks out in one of them.
  const double factor = std::max(width / size.width, height / size.height);
  const ui::Image scaled = scaleImage(image, static_cast<float>(factor));
  if (!scaled) return ui::Image();
  const ui::Size got = scaled.size();
  // Whole pixels, so that an odd surplus does not widen the cut by one.
  return scaled.croppedTo(
      ui::Rect(std::floor((got.width - width) / 2), std::floor((got.height - height) / 2), width, height));
}

ui::Image Utils::croppedPhotoWithCropRect(const ui::Image& image, const ui::Rect& toFrame) {
  return image.croppedTo(toFrame);
}

ui::AttributedString Utils::formatString(const std::string& text, int LineSpace) {
  ui::AttributedString attributed(text);
  attributed.setLineSpacing(LineSpace);
  return attributed;
}

void Utils::setWindowProvider(std::function<ui::Window*()> provider) { windowProvider() = std::move(provider); }

void Utils::jumpToHomepage() {
  // A provider that is set decides alone: if it returns null, the key window is not tried and the
  // jump ends with a log line.
  ui::Window* window = windowProvider() ? windowProvider()() : ui::Window::keyWindow();
  if (!window) {
    RKLog::write("no window to show the main tab bar in");
    return;
  }
  auto main = ui::ScreenFactory::instantiate("RKMain", "RKMain");
  if (!main) {
    RKLog::write("the main tab bar screen is not registered");
    return;
  }
  // The window takes over the new screen as its root, so the check for null has to come before the
  // move.
  window->setRootViewController(std::move(main));
}
