/*
 * Runs CloudUpload against a local service and checks both ends of an upload: the multipart form
 * that arrives and the outcome handed to the completion. The fixture's completion appends to a
 * vector, and tests wait for that vector to reach the expected length before they read it. An
 * outcome either carries a key and the decoded reply, or an error with neither. Refused uploads
 * also report through the completion, but only once pending work runs.
 */
#include "platform/net/CloudUpload.h"
#include "tests/support/ServiceTest.h"

#include "platform/foundation/Configuration.h"

#include <QCoreApplication>
#include <QThread>

#include <optional>
#include <vector>

namespace {

using devservice::RecordedRequest;
using devservice::Reply;
using net::CloudUpload;
using namespace std::string_literals;

struct UploadOutcome {
  CloudUpload::ResponseInfo info;
  std::optional<std::string> key;
  Json resp;
  // Kept so that a test can compare the completion's thread with the application's.
  QThread* thread = nullptr;
};

class CloudUploadTest : public testsupport::ServiceTest {
 protected:
  // The completion refers to the fixture and appends without a lock. It relies on completions
  // arriving on the application's thread while the fixture lives.
  CloudUpload::Completion collect() {
    return [this](const CloudUpload::ResponseInfo& info, const std::optional<std::string>& key, const Json& resp) {
      outcomes.push_back({info, key, resp, QThread::currentThread()});
    };
  }
  bool waitForOutcomes(size_t count) {
    return testsupport::waitUntil([&] { return outcomes.size() >= count; });
  }
  std::vector<UploadOutcome> outcomes;
  // A JPEG-like buffer with bytes that text handling would break.
  const std::string picture = "\xff\xd8\xff\xe0\0\r\n--\0JFIF\xff\xd9"s;
};

TEST_F(CloudUploadTest, PutsTheDataAsAMultipartFormAndAnswersTheKey) {
  service().route("POST", "/", Reply::json({{"key", "FmJbcD3xS1uGz"}, {"hash", "FmJbcD3xS1uGz"}}));
  // The uploader is a temporary that is gone at the end of this statement, so the transfer must
  // not depend on it.
  CloudUpload().putData(picture, std::nullopt, "upload-token:abc=", collect());
  ASSERT_TRUE(waitForOutcomes(1));

  const UploadOutcome& o = outcomes[0];
  EXPECT_TRUE(o.info.isOK()) << o.info.error;
  EXPECT_EQ(o.info.statusCode, 200);
  EXPECT_EQ(o.key, "FmJbcD3xS1uGz");
  EXPECT_EQ(o.resp["hash"], "FmJbcD3xS1uGz");
  EXPECT_EQ(o.thread, QCoreApplication::instance()->thread());

  auto sent = service().lastRequest("/");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->method, "POST");
  // The header also carries the boundary, so only the type is searched for.
  EXPECT_NE(sent->header("Content-Type").value_or("").find("multipart/form-data"), std::string::npos);
  ASSERT_NE(sent->part("token"), nullptr);
  EXPECT_EQ(sent->part("token")->content, "upload-token:abc=");
  ASSERT_NE(sent->part("file"), nullptr);
  EXPECT_EQ(sent->part("file")->content, picture);
  EXPECT_EQ(sent->part("key"), nullptr);  // no key: the store names the object
}

TEST_F(CloudUploadTest, AGivenKeyIsSent) {
  service().route("POST", "/", Reply::json({{"key", "avatar/12.jpg"}}));
  CloudUpload().putData(picture, "avatar/12.jpg", "t", collect());
  ASSERT_TRUE(waitForOutcomes(1));
  EXPECT_EQ(outcomes[0].key, "avatar/12.jpg");
  ASSERT_NE(service().lastRequest("/")->part("key"), nullptr);
  EXPECT_EQ(service().lastRequest("/")->part("key")->content, "avatar/12.jpg");
}

TEST_F(CloudUploadTest, FailuresComeWithoutAKey) {
  // Each row pairs a reply with the status and a piece of the error text. A 200 can fail too: when
  // the reply has no usable key, or when its body is not JSON.
  struct Case {
    Reply reply;
    int status;
    const char* errorPart;
  } cases[] = {
      {Reply::json({{"error", "expired token"}}, 401), 401, "expired token"},
      {Reply::json({{"error", "file exists"}}, 614), 614, "file exists"},
      {Reply::text("<html>bad gateway</html>", "text/html", 502), 502, "502"},
      {Reply::json({{"hash", "only"}}), 200, "without a key"},
      {Reply::json({{"key", ""}}), 200, "without a key"},
      {Reply::json(Json::array({"key"})), 200, "without a key"},
      {Reply::text("ok", "text/plain"), 200, "cannot be read"},
  };
  for (const Case& c : cases) {
    // Emptied for each case, so that outcomes[0] belongs to the reply routed just below.
    outcomes.clear();
    service().route("POST", "/", c.reply);
    CloudUpload().putData(picture, std::nullopt, "t", collect());
    ASSERT_TRUE(waitForOutcomes(1)) << c.reply.body;
    const UploadOutcome& o = outcomes[0];
    EXPECT_FALSE(o.info.isOK()) << c.reply.body;
    EXPECT_EQ(o.info.statusCode, c.status) << c.reply.body;
    EXPECT_NE(o.info.error.find(c.errorPart), std::string::npos) << c.reply.body << ": " << o.info.error;
    EXPECT_FALSE(o.key) << c.reply.body;
    // The reply is withheld on failure even where it decodes, as with {"hash": "only"}.
    EXPECT_TRUE(o.resp.is_null()) << c.reply.body;
  }
}

TEST_F(CloudUploadTest, NothingIsSentWithoutTokenDataOrHost) {
  CloudUpload upload;
  upload.putData(picture, std::nullopt, "", collect());
  upload.putData("", std::nullopt, "t", collect());
  // The uploader already exists when the setting changes, so the third call fails only if the host
  // is looked up at upload time.
  foundation::Configuration::shared().setValue("service.upload", "");
  upload.putData(picture, std::nullopt, "t", collect());
  EXPECT_TRUE(outcomes.empty());  // never synchronously
  // Delivers the three postponed completions without any network wait.
  clock().runPending();
  ASSERT_EQ(outcomes.size(), 3u);
  for (const UploadOutcome& o : outcomes) {
    EXPECT_FALSE(o.info.isOK());
    // Zero means that no HTTP reply was received.
    EXPECT_EQ(o.info.statusCode, 0);
    EXPECT_FALSE(o.key);
  }
  EXPECT_EQ(service().requestCount(), 0u);
}

TEST_F(CloudUploadTest, AnUnreachableHostIsAnError) {
  service().stop();
  CloudUpload().putData(picture, std::nullopt, "t", collect());
  ASSERT_TRUE(waitForOutcomes(1));
  EXPECT_FALSE(outcomes[0].info.isOK());
  EXPECT_EQ(outcomes[0].info.statusCode, 0);
  EXPECT_NE(outcomes[0].info.error.find("cannot be reached"), std::string::npos) << outcomes[0].info.error;
}

TEST_F(CloudUploadTest, UploadsRunSideBySideAndOutliveTheirUploader) {
  // The store names each object after its content, and holds the answers until released.
  service().route("POST", "/", [](const RecordedRequest& request) {
    const auto* file = request.part("file");
    // The key repeats the uploaded content, so "one" comes back as "k-one" and mixed-up answers
    // would show. A missing file part gives "k-?" instead of a crash.
    Reply reply = Reply::json({{"key", "k-" + (file ? file->content : std::string("?"))}});
    reply.hold = true;
    return reply;
  });
  {
    CloudUpload upload;
    for (const char* data : {"one", "two", "three"}) upload.putData(data, std::nullopt, "t", collect());
  }
  // Three replies held at once prove that the uploads overlap: sent one after another, the second
  // would wait for the first answer, which is not released yet.
  ASSERT_TRUE(waitForHeld(3));
  EXPECT_TRUE(outcomes.empty());
  service().release("/");
  ASSERT_TRUE(waitForOutcomes(3));
  std::vector<std::string> keys;
  for (const UploadOutcome& o : outcomes) keys.push_back(o.key.value_or(""));
  // Completions may arrive in any order, so the keys are sorted; "k-three" comes before "k-two".
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"k-one", "k-three", "k-two"}));
}

}  // namespace
