#pragma once

#include "api/RKHTTPClient.h"
#include "model/adpublish/JMVADAnalyseModel.h"
#include "model/adpublish/JMVADFavariteUserModel.h"
#include "model/adpublish/RKAdReleaseModel.h"
#include "model/merchant/RKShopOrderModel.h"
#include "model/merchant/RKShopProductOrderListModel.h"
#include "model/payment/RKPaymentModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A merchant's calls about the own shop: buying answer counts (the trade order and its result),
// deposit records, publishing an ad, an ad's interested users and the ad analysis, privileges, the
// shop's consumption, want-to-go and goods orders, shipping goods, and withdrawing the shop's
// income. A page whose "data" cannot be read reaches the failure block with no text.
class RKDataHelper_StoreManage {
 public:
  using Success = RKHTTPClient::Success;
  using Failure = RKHTTPClient::Failure;
  using PaymentListSuccess =
      std::function<void(const std::optional<std::vector<std::shared_ptr<RKPaymentModel>>>& deposits)>;
  using PaymentSuccess = std::function<void(const std::shared_ptr<RKPaymentModel>& deposit)>;
  using FavariteUserListSuccess =
      std::function<void(const std::vector<std::shared_ptr<JMVADFavariteUserModel>>& users)>;
  using ADAnalyseListSuccess = std::function<void(const std::vector<std::shared_ptr<JMVADAnalyseModel>>& ads)>;
  using ShopOrderListSuccess =
      std::function<void(const std::optional<std::vector<std::shared_ptr<RKShopOrderModel>>>& orders)>;
  using ShopProductOrderListSuccess = std::function<void(
      const std::optional<std::vector<std::shared_ptr<RKShopProductOrderListModel>>>& orders)>;

  // A trade order for answer counts; "data" carries "orderNo" and "notifyUrl" for the payment.
  void postCreatTradeOrderWithDescp(const std::string& descp, int orderType, long long ownerId, int ownerType,
                                    int paymentMethod, int paymentPlatform, const std::string& title,
                                    const std::string& totalFee, Success sucessedBlock, Failure failedBlock);
  void getTradeOrderResultWithTradeId(const std::string& tradeId, Success sucessedBlock, Failure failedBlock);
  void getPaymentRecordWithOwnerId(const std::string& ownerId, int p, PaymentListSuccess sucessedBlock,
                                   Failure failedBlock);
  // Null when "data" is no deposit.
  void getPaymentDetailWithTradeOrderNo(const std::string& tradeOrderNo, PaymentSuccess sucessedBlock,
                                        Failure failedBlock);
  // Sends the whole record with its four dates as "yyyy-MM-dd". The record itself keeps the
  // form the screens gave it, so their date checks keep working on a second attempt.
  void postAdWithAdReleaseModel(const RKAdReleaseModel& adReleaseModel, Success sucessedBlock,
                                Failure failedBlock);
  void getADFavariteUserListByADID(const std::string& adId, int pageNumber, FavariteUserListSuccess sucessedBlock,
                                   Failure failedBlock);
  void getADAnalyseListByShopID(const std::string& shopId, int imageHeight, int imageWidth, int pageNumber,
                                ADAnalyseListSuccess sucessedBlock, Failure failedBlock);
  // The privilege editor's dictionary goes out as it is.
  void savePrivilege(const Json& para, Success sucessedBlock, Failure failedBlock);
  // Nothing calls it.
  void getPrivilegeByShopId(const std::string& shopId, Success sucessedBlock, Failure failedBlock);
  // The consumption ("1") or want-to-go list; an absent shop id or status goes out as empty text
  // (an empty status means every state).
  void getShopOrderListWithShopId(const std::optional<std::string>& shopId, const std::optional<std::string>& status,
                                  int pageNumber, int imageHeight, int imageWidth,
                                  ShopOrderListSuccess sucessedBlock, Failure failedBlock);
  void getShopProductOrderListWithShopId(const std::string& shopId, int pageNumber,
                                         ShopProductOrderListSuccess sucessedBlock, Failure failedBlock);
  void postShopSendOutProductWithOrderId(const std::string& orderId, const std::string& companyName,
                                         const std::string& expressNo, Success sucessedBlock, Failure failedBlock);
  // The account, its kind ("ALIPAY"), the amount in fen and the holder's name travel inside
  // "param", the shop id beside it.
  void putShopGetCashWithShopId(const std::string& shopId, const std::string& account,
                                const std::string& accountType, const std::string& amount, const std::string& name,
                                Success sucessedBlock, Failure failedBlock);
  // "data" carries "availableDeduction".
  void getShopAvailableCashWithShopId(const std::string& shopId, Success sucessedBlock, Failure failedBlock);

  // Declared by the service layer but never served: they send nothing and call no block.
  void getAdDetailForShopWithAdId(const std::string& adId, int imageHeight, int imageWidth, Success sucessedBlock,
                                  Failure failedBlock);
  void getShopInfoWithShopId(const std::string& shopId, Success sucessedBlock, Failure failedBlock);

  // The release body: the record's dictionary with "." turned into "-" in the four dates.
  static Json adReleaseBody(const RKAdReleaseModel& adReleaseModel);

 protected:
  RKDataHelper_StoreManage() = default;
  ~RKDataHelper_StoreManage() = default;
};
