#pragma once

#include "model/api/RKDistrictsModel.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/Coordinate.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Stateless helpers of the service layer and the screens: the common and signature headers of
// every request, colours from hex text, compact JSON, the stored district tree, and small view,
// image and text helpers.
class Utils {
 public:
  // ---- headers and signature ----

  // "platform", "version", "longitude" and "latitude", each a text.
  static Json getCommonParamsDic();
  // The common headers plus "ak" and "signature" over the signing source, with one fresh timestamp.
  static Json getAuthCommonParamsDicWith(const std::string& source);
  // Milliseconds since 1970 as whole decimal text, rounded to the nearest millisecond.
  static std::string getTimestamp();
  // 32 lower-case hex digits of the MD5 of the text's bytes up to its first zero byte.
  static std::string md5(const std::string& text);
  // Base64 of phone + ":" + timestamp + ":" + md5(source); "(null)" stands for a missing phone.
  static std::string getAkWith(const std::string& source, const std::string& timestamp);
  // SHA-1 hex of token + timestamp + md5(timestamp + md5(source)); a missing token is empty.
  static std::string getSignatureWith(const std::string& source, const std::string& timestamp);
  // The stored login token, or empty text. It is the signature's secret: never send or log it.
  static std::string getMyToken();
  static std::optional<std::string> getMyPhoneNum();
  // The location service's last position; (0, 0) until it has one.
  static sdk::Coordinate getMyCoordinate();
  // Where getMyCoordinate reads from; the location service installs itself here. An empty
  // provider gives (0, 0).
  static void setCoordinateProvider(std::function<sdk::Coordinate()> provider);

  // Parameters as the main client signs them: keys in ascending order of their bytes, one
  // "key=value" pair per value (a list gives one pair per item, items in ascending order), joined
  // with "&". Nothing is percent-encoded. A string is taken as it is, a number in plain decimal,
  // a flag as 1 or 0, null as empty text, an object as its compact JSON text.
  static std::string sortedPairs(const Json& parameters);

  // ---- values ----

  // Opaque colour from "#RRGGBB" (blanks around it, any case, optional "0X" then "#"); any other
  // form gives pure red. A pair that is no hex number reads as 0.
  static ui::Color colorWithHexString(const std::string& hex);
  // Compact JSON text: exactly the bytes a JSON request body carries.
  static std::string toJson(const Json& value);

  // ---- districts ----

  // The stored top-level districts (provinces and municipalities); empty when nothing is stored.
  static std::vector<std::shared_ptr<RKDistrictsModel>> getDistrictsModel();
  // The id of a city as the map service names it: a municipality among the top level, any other
  // city among the children of every province (the last match wins). Absent when none matches.
  static std::optional<std::string> getCityIDWithCityName(const std::string& cityName);

  // ---- views, images and text ----

  // A radius above 0 rounds the corners, a width above 0 draws a border of the colour; the view
  // always clips to its bounds.
  static void cornerView(ui::View& view, double radius, double borderWidth, const ui::Color& borderColor);
  // A plain button: with an image, of the image's size showing it; with a title, 40 x 30 points,
  // the title in the 15-point system font, corner radius 4 and a white 1-point border.
  static std::shared_ptr<ui::Button> createButtonWithBgImg(const ui::Image& image,
                                                           const std::optional<std::string>& text);
  // The image drawn at its size times the factor into a bitmap of scale 1; null for a null image.
  static ui::Image scaleImage(const ui::Image& image, float toScale);
  // The image scaled to cover twice the target size, then that much cut from its centre.
  static ui::Image scaleImage(const ui::Image& image, ui::Size toSize);
  // The rectangle, in pixels of the image's bitmap, as a new image of scale 1.
  static ui::Image croppedPhotoWithCropRect(const ui::Image& image, const ui::Rect& toFrame);
  // The text with line spacing of `lineSpace` points over its whole length.
  static ui::AttributedString formatString(const std::string& text, int LineSpace);
  // Makes the main tab bar (screen "RKMain" of "RKMain") the root of the app's window.
  static void jumpToHomepage();
  // Where jumpToHomepage finds the app's window; the app shell installs its own. Without one, the
  // key window.
  static void setWindowProvider(std::function<ui::Window*()> provider);
};
