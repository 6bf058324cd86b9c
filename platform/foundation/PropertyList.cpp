/*
 * Reads an XML property list into a Json value in one forward pass over the stream. run() finds
 * the <plist> root and hands its first element to readValue(), which calls itself for the contents
 * of dicts and arrays. A failure inside travels up as an absent value with its reason kept in
 * `problem_`, and run() turns that into the caller's message with a line number.
 */
#include "platform/foundation/PropertyList.h"

#include "platform/foundation/Bundle.h"

#include <QXmlStreamReader>

namespace foundation {

namespace {

// Good for one run, since reading uses the stream up.
class Reader {
 public:
  explicit Reader(const std::string& xml) : xml_(QByteArray::fromStdString(xml)) {}

  std::optional<Json> run(std::string& error) {
    while (xml_.readNextStartElement()) {
      if (xml_.name() == u"plist") {
        if (!xml_.readNextStartElement()) return fail(error, "empty plist");
        auto value = readValue(1);
        // hasError() is asked even when a value came back: broken XML also ends the loops in
        // readValue(), which then return a half-filled dict or array.
        if (!value || xml_.hasError()) return fail(error, problem_.empty() ? "malformed value" : problem_);
        return value;
      }
      return fail(error, "no <plist> root");
    }
    return fail(error, xml_.hasError() ? xml_.errorString().toStdString() : "no <plist> root");
  }

 private:
  std::optional<Json> fail(std::string& error, const std::string& why) {
    std::string where = " at line " + std::to_string(xml_.lineNumber());
    // The XML parser's own message, if there is one, wins over `why`.
    error = (xml_.hasError() ? xml_.errorString().toStdString() : why) + where;
    return std::nullopt;
  }

  // The reader stands on a start element; on return it stands on that element's end. `depth`
  // counts the dicts and arrays this value lies in, itself included.
  std::optional<Json> readValue(int depth) {
    // A copy: the reader's view of the name is gone once it reads on.
    const QString name = xml_.name().toString();
    // The same bound as parseJson(): 256 levels pass, the 257th is refused. It also limits this
    // method's own recursion.
    if ((name == u"dict" || name == u"array") && depth > kMaxJsonDepth) {
      return bad("dicts and arrays nest deeper than " + std::to_string(kMaxJsonDepth));
    }
    if (name == u"dict") {
      Json dict = Json::object();
      while (xml_.readNextStartElement()) {
        if (xml_.name() != u"key") return bad("expected <key> in <dict>");
        std::string key = xml_.readElementText().toStdString();
        if (!xml_.readNextStartElement()) return bad("<key> without a value");
        auto value = readValue(depth + 1);
        if (!value) return std::nullopt;
        // A repeated key keeps its last value.
        dict[key] = std::move(*value);
      }
      return dict;
    }
    if (name == u"array") {
      Json array = Json::array();
      while (xml_.readNextStartElement()) {
        auto value = readValue(depth + 1);
        if (!value) return std::nullopt;
        array.push_back(std::move(*value));
      }
      return array;
    }
    if (name == u"true" || name == u"false") {
      bool flag = name == u"true";
      // Moves on to the end tag, as the caller's loop expects to find the next sibling from there.
      xml_.skipCurrentElement();
      return Json(flag);
    }
    QString text = xml_.readElementText();
    // Dates and data stay as their trimmed text; neither is decoded.
    if (name == u"string" || name == u"date" || name == u"data") return Json(text.trimmed().toStdString());
    bool ok = false;
    if (name == u"integer") {
      // The whole trimmed text must be a number that fits, so an empty <integer> fails rather than
      // reading as 0.
      qlonglong v = text.trimmed().toLongLong(&ok);
      if (ok) return Json(static_cast<long long>(v));
      return bad("bad <integer>");
    }
    if (name == u"real") {
      double v = text.trimmed().toDouble(&ok);
      if (ok) return Json(v);
      return bad("bad <real>");
    }
    return bad("unknown element <" + name.toStdString() + ">");
  }

  std::optional<Json> bad(const std::string& why) {
    problem_ = why;
    return std::nullopt;
  }

  QXmlStreamReader xml_;
  std::string problem_;
};

}  // namespace

// `error` may be null and is written only on failure.
std::optional<Json> PropertyList::parse(const std::string& xml, std::string* error) {
  std::string why;
  auto value = Reader(xml).run(why);
  if (!value && error) *error = why;
  return value;
}

std::optional<Json> PropertyList::fromResource(const std::string& name, std::string* error) {
  auto data = Bundle::dataForResource(name);
  if (!data) {
    if (error) *error = "no resource " + name;
    return std::nullopt;
  }
  return parse(*data, error);
}

}  // namespace foundation
