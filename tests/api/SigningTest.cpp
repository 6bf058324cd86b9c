// The signature headers of the main client, checked against OpenSSL's command line tool: an
// implementation of MD5, SHA-1 and Base64 that shares nothing with the app's.
#include "tests/api/ApiServiceTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace signing_test {

using devservice::RecordedRequest;
using devservice::Reply;

// The "%d" has to pass through signing as plain characters. If the token were ever used as a
// format string, the SHA-1 computed in verify would no longer match.
constexpr const char* kToken = "tok-SECRET%d-42";
constexpr const char* kPhone = "13800138000";

// Base64 decoding written out plainly (standard alphabet, "=" padding); absent for anything else.
std::optional<std::string> decodeBase64(const std::string& text) {
  static const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Padded Base64 comes in groups of four, so any other length is malformed. Empty text passes and
  // decodes to empty text.
  if (text.size() % 4 != 0) return std::nullopt;
  std::string out;
  for (size_t i = 0; i < text.size(); i += 4) {
    unsigned bits = 0;
    int padding = 0;
    for (size_t j = 0; j < 4; ++j) {
      char c = text[i + j];
      size_t v = alphabet.find(c);
      // Padding is accepted just in the third and fourth place of the last group. A letter after a
      // "=" falls into the rejecting branch below because padding is then no longer zero.
      if (c == '=' && i + 4 == text.size() && j >= 2) {
        ++padding;
        v = 0;
      } else if (v == std::string::npos || padding) {
        return std::nullopt;
      }
      // Four letters of six bits fill 24 bits, which are then cut into three bytes. "TWE=" gives
      // 19, 22, 4 and 0, together 0x4D6100; with one padding sign the bytes 0x4D and 0x61 are
      // kept, "Ma".
      bits = bits << 6 | static_cast<unsigned>(v);
    }
    out += static_cast<char>(bits >> 16 & 0xFF);
    if (padding < 2) out += static_cast<char>(bits >> 8 & 0xFF);
    if (padding < 1) out += static_cast<char>(bits & 0xFF);
  }
  return out;
}

// What the signature headers of one request say, and what they should have been made from.
struct Signed {
  std::string name;
  std::string source;  // the signing source we expect
  std::string token;   // as stored ("" when none)
  std::string phone;   // as stored ("(null)" when none)
  std::string timestamp;
  std::optional<std::string> ak;
  std::optional<std::string> signature;
};

// Collects signed requests as records and checks them in bulk. A test calls storeLogin, then send,
// then record, and hands the records to verify at the end.
class SigningTest : public apitest::ApiServiceTest {
 protected:
  // The digests of many texts by one run of `openssl dgst` (spawning a process is slow).
  std::vector<std::string> digests(const std::string& algorithm, const std::vector<std::string>& texts) {
    std::string command = "openssl dgst -" + algorithm + " -r";
    for (size_t i = 0; i < texts.size(); ++i) {
      auto file = dataDir() / ("input-" + std::to_string(i));
      // The temporary stream closes at the end of this statement, so the file is complete before
      // the command reads it. Binary mode keeps the bytes exact, and a later batch overwrites the
      // files of the earlier one.
      std::ofstream(file, std::ios::binary) << texts[i];
      command += " '" + file.string() + "'";
    }
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r")) {
      char buffer[4096];
      size_t n;
      while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
      ::pclose(pipe);
    }
    std::vector<std::string> lines;
    size_t from = 0;
    for (size_t end = out.find('\n'); end != std::string::npos; from = end + 1, end = out.find('\n', from)) {
      // With -r each line is the hex digest, a space and then the file name, so the text up to the
      // first space is the digest. Lines come in the order of the files, which ties digest i to
      // text i.
      lines.push_back(out.substr(from, out.find(' ', from) - from));
    }
    EXPECT_EQ(lines.size(), texts.size()) << "is openssl installed?";
    // After a failed run the list may be too short. Filling it with empty strings keeps the
    // callers' indexing valid, and the comparison fails instead of the process.
    lines.resize(texts.size());
    return lines;
  }

  // Checks every record against OpenSSL: ak = Base64(phone:T:md5(S)),
  // signature = sha1(token + T + md5(T + md5(S))).
  void verify(const std::vector<Signed>& all) {
    // The digests build on each other, so three batches run in this order: md5 of the sources, md5
    // of timestamp plus that digest, then sha1 of token, timestamp and the second digest. Three
    // processes serve any number of records.
    std::vector<std::string> sources;
    for (const auto& s : all) sources.push_back(s.source);
    auto sourceDigests = digests("md5", sources);
    std::vector<std::string> inner;
    for (size_t i = 0; i < all.size(); ++i) inner.push_back(all[i].timestamp + sourceDigests[i]);
    auto innerDigests = digests("md5", inner);
    std::vector<std::string> outer;
    for (size_t i = 0; i < all.size(); ++i) outer.push_back(all[i].token + all[i].timestamp + innerDigests[i]);
    auto signatures = digests("sha1", outer);
    for (size_t i = 0; i < all.size(); ++i) {
      const Signed& s = all[i];
      SCOPED_TRACE(s.name);
      // Both headers are dereferenced below, so an unsigned request has to end the check here.
      ASSERT_TRUE(s.ak && s.signature) << "the request is not signed";
      EXPECT_EQ(decodeBase64(*s.ak), s.phone + ":" + s.timestamp + ":" + sourceDigests[i]) << "source: " << s.source;
      EXPECT_EQ(*s.signature, signatures[i]);
    }
  }

  // Writes or removes each value, so a login left by the previous case cannot show through.
  void storeLogin(bool token, bool phone) {
    if (token) defaults().setObject("USERDEFAULTS_USER_TOKEN_KEY", kToken);
    else defaults().removeObjectForKey("USERDEFAULTS_USER_TOKEN_KEY");
    if (phone) defaults().setObject("USERDEFAULTS_USER_PHONE_NUM_KEY", kPhone);
    else defaults().removeObjectForKey("USERDEFAULTS_USER_PHONE_NUM_KEY");
  }

  // Sends one call and returns the request as the service saw it.
  std::optional<RecordedRequest> send(const std::string& path, const Json& parameters, unsigned mode, bool json,
                                      bool sign = true) {
    // Clearing first makes lastRequest below the request of this call and not one from an earlier
    // call.
    service().clearLog();
    auto outcome = std::make_shared<apitest::Outcome>();
    if (json) {
      client().httpJSONParaRequest(url(path), parameters, mode, sign, successInto(outcome), failureInto(outcome));
    } else {
      client().httpRequest(url(path), parameters, mode, sign, successInto(outcome), failureInto(outcome));
    }
    EXPECT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->successes, 1);
    return service().lastRequest();
  }

  static Signed record(const std::string& name, const RecordedRequest& request, const std::string& source, bool token,
                       bool phone, const std::string& timestamp) {
    // An absent token enters the signature as empty text, while an absent phone number enters ak
    // as the literal "(null)".
    return {name, source, token ? kToken : "", phone ? kPhone : "(null)", timestamp, request.header("ak"),
            request.header("signature")};
  }

  // Nothing of a request carries the token: no header, no query, no body, no log line.
  void expectNoToken(const RecordedRequest& request) {
    for (const auto& [name, value] : request.headers) {
      EXPECT_EQ(value.find(kToken), std::string::npos) << "header " << name;
    }
    EXPECT_EQ(request.target.find(kToken), std::string::npos);
    EXPECT_EQ(request.body.find(kToken), std::string::npos);
    for (const std::string& line : logLines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
  }
};

TEST_F(SigningTest, SignatureHeadersCoverTheSigningSourceOfEachKindOfCall) {
  service().route("*", "/*", Reply::envelope(Json::object()));
  struct Case {
    const char* name;
    const char* path;
    Json parameters;
    unsigned mode;
    bool json;
    // Null marks the JSON cases whose signed text is taken from the recorded body. For a path with
    // its own query the pairs still follow a new "?", so the source there reads
    // "detail?adId=5?imageWidth=100".
    const char* sourceAfterURL;  // the signing source is url(path) followed by this
    bool token = true;
    bool phone = true;
  } cases[] = {
      {"no parameters: the URL alone", "/v2/api/notify/variousNotify/1", nullptr, 0, false, ""},
      {"paging pairs in key order", "/v2/api/advertising/", {{"pageSize", 10}, {"pageNumber", 1}}, 0, false,
       "?pageNumber=1&pageSize=10"},
      {"upper-case keys first", "/p", {{"b", "1"}, {"Z", "2"}, {"a", "3"}, {"ab", "4"}}, 1, false,
       "?Z=2&a=3&ab=4&b=1"},
      {"list items sorted, one pair each", "/p", {{"ids", {"b", "a", "c"}}}, 2, false, "?ids=a&ids=b&ids=c"},
      {"space, & and Chinese enter unencoded", "/p", {{"q", "a b&c=d"}, {"city", "上海市"}}, 0, false,
       "?city=上海市&q=a b&c=d"},
      {"numbers in plain decimal, flags as 1", "/p", {{"n", 1.5}, {"f", true}, {"i", 10}}, 3, false,
       "?f=1&i=10&n=1.5"},
      {"\"%\" is copied like any character", "/p", {{"rate", "100%d"}}, 1, false, "?rate=100%d"},
      {"empty parameters: URL and \"?\"", "/p", Json::object(), 0, false, "?"},
      {"a path that carries its own query", "/v2/api/advertising/detail?adId=5", {{"imageWidth", 100}}, 0, false,
       "?imageWidth=100"},
      {"JSON body: its exact bytes", "/v2/api/shop/privilege", {{"shopId", "7"}, {"discount", "8.5"}, {"名", "值"}},
       1, true, nullptr},
      {"JSON empty object", "/p", Json::object(), 3, true, "?{}"},
      {"JSON array", "/v2/api/closetoshop", Json::array({{{"advertisingId", "1"}, {"distance", 30}}}), 1, true,
       nullptr},
      {"no stored token", "/p", {{"a", "1"}}, 0, false, "?a=1", false, true},
      {"no stored phone", "/p", {{"a", "1"}}, 0, false, "?a=1", true, false},
  };
  std::vector<Signed> all;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    storeLogin(c.token, c.phone);
    auto request = send(c.path, c.parameters, c.mode, c.json);
    ASSERT_TRUE(request);
    std::string source = url(c.path);
    if (c.sourceAfterURL) {
      source += c.sourceAfterURL;
    } else {
      // The body as it went over the wire is the signed text.
      source += "?" + request->body;
      // Signing the recorded bytes proves nothing about their content, so the body is also parsed
      // and compared with the parameters given.
      EXPECT_EQ(Json::parse(request->body), c.parameters);
    }
    // The test clock is not advanced in this test, so one timestamp fits all cases.
    all.push_back(record(c.name, *request, source, c.token, c.phone, "1797300000000"));
    expectNoToken(*request);
  }
  // Verifying after the loop lets all cases share the three OpenSSL runs.
  verify(all);
}

TEST_F(SigningTest, EveryRequestCarriesTheCommonHeadersAndOnlySignedOnesTheSignature) {
  service().route("*", "/*", Reply::envelope(Json::object()));
  storeLogin(true, true);
  // The pair is latitude, then longitude. Both headers print six decimals, so 121.4737 is sent as
  // "121.473700".
  Utils::setCoordinateProvider([] { return sdk::Coordinate{31.2304, 121.4737}; });
  for (bool sign : {true, false}) {
    SCOPED_TRACE(sign ? "signed" : "unsigned");
    auto request = send("/p", {{"a", "1"}}, 0, false, sign);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("platform"), "ios");
    EXPECT_EQ(request->header("version"), "1.5.0");
    EXPECT_EQ(request->header("longitude"), "121.473700");
    EXPECT_EQ(request->header("latitude"), "31.230400");
    EXPECT_EQ(request->header("ak").has_value(), sign);
    EXPECT_EQ(request->header("signature").has_value(), sign);
    expectNoToken(*request);
  }
  // An empty provider takes the client back to the state without a position, in which the common
  // parameters report zero instead of leaving the entry out.
  Utils::setCoordinateProvider({});
  EXPECT_EQ(Utils::getCommonParamsDic()["longitude"], "0.000000") << "before the first position";
}

TEST_F(SigningTest, AListTravelsInItsOwnOrderWhileItsSignedSorted) {
  service().route("*", "/*", Reply::envelope(Json::object()));
  storeLogin(true, true);
  auto request = send("/p", {{"ids", {"b", "a"}}}, 0, false);
  ASSERT_TRUE(request);
  // The query repeats the name "ids[]" in the caller's order, b before a. The signing source uses
  // the bare name "ids" with sorted values, so wire text and signed text differ on purpose.
  EXPECT_EQ(request->queryValues("ids[]"), (std::vector<std::string>{"b", "a"}));
  verify({record("list", *request, url("/p") + "?ids=a&ids=b", true, true, "1797300000000")});
}

TEST_F(SigningTest, TheTimestampIsRoundedToTheNearestMillisecond) {
  // The clock starts at 1797300000 s; each step moves it on.
  struct Step {
    double advance;
    const char* timestamp;
  } steps[] = {
      {0.0, "1797300000000"},
      {0.0004, "1797300000000"},
      {0.0002, "1797300000001"},  // .6 of a millisecond rounds up
      {0.0008, "1797300000001"},  // 1.4
      {0.5, "1797300000501"},     // 501.4
  };
  for (const auto& step : steps) {
    // The advances add up: after 0.4 and 0.2 ms the clock stands at 0.6 ms. Truncation would still
    // give ...000 there, while rounding gives ...001.
    clock().advance(step.advance);
    EXPECT_EQ(Utils::getTimestamp(), step.timestamp);
  }
}

TEST_F(SigningTest, BothSignatureHeadersOfARequestShareOneTimestamp) {
  storeLogin(true, true);
  clock().advance(0.25);
  // Builds the headers without sending anything, and the fields are then copied into a hand-made
  // request so that verify can be used unchanged. The clock stands at 1797300000.25 s, hence the
  // ending 250. The ak shows its timestamp in clear and the signature hides it in a digest, so
  // both match only when they used the same one.
  Json headers = Utils::getAuthCommonParamsDicWith("https://h.cn/p");
  RecordedRequest asIfSent;
  asIfSent.headers = {{"ak", headers["ak"]}, {"signature", headers["signature"]}};
  verify({record("direct", asIfSent, "https://h.cn/p", true, true, "1797300000250")});
}

}  // namespace signing_test
