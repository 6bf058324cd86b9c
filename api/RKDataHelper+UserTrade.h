#pragma once

#include "api/RKHTTPClient.h"
#include "model/payment/JMVUserTradeOrderModel.h"
#include "model/payment/RKUserOrderInfoModel.h"
#include "model/payment/RKUserOrderStatusDetailModel.h"
#include "model/payment/RKUserProductTradeOrderModel.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A consumer's own trade with shops: go-to-shop orders (create, list, status, cancel, the
// ready-to-pay detail, the service's split of the bill and the payment), goods orders (ready-to-pay
// detail, calculation, payment, list, detail, delete, receipt) and the delivery address. Amounts and
// ids travel as the texts the screens give; image sizes are pixels. A page whose "data" cannot be
// read reaches the failure block with no text, so a list screen never waits for a reply that
// already came.
class RKDataHelper_UserTrade {
 public:
  using Success = RKHTTPClient::Success;
  using Failure = RKHTTPClient::Failure;
  // The page's orders; absent when the page came without a list.
  using OrderListSuccess =
      std::function<void(const std::optional<std::vector<std::shared_ptr<JMVUserTradeOrderModel>>>& orders)>;
  using ProductOrderListSuccess = std::function<void(
      const std::optional<std::vector<std::shared_ptr<RKUserProductTradeOrderModel>>>& orders)>;
  // Null when "data" is no such record.
  using OrderInfoSuccess = std::function<void(const std::shared_ptr<RKUserOrderInfoModel>& order)>;
  using OrderStatusSuccess = std::function<void(const std::shared_ptr<RKUserOrderStatusDetailModel>& status)>;

  // ---- go-to-shop orders ----

  void userGetOrdersByPageNumber(int pageNumber, int imageHeight, int imageWidth, OrderListSuccess sucessedBlock,
                                 Failure failedBlock);
  // A new order from an ad or an in-shop offer; an absent value goes out as empty text. "data"
  // carries the new order's "id".
  void userCreatOrderWithAdvertisingID(const std::optional<std::string>& advertisingID,
                                       const std::optional<std::string>& descp,
                                       const std::optional<std::string>& shopID,
                                       const std::optional<std::string>& title, Success sucessedBlock,
                                       Failure failedBlock);
  void userQueryOrderStatusByOrderID(const std::string& orderID, int imageHeight, int imageWidth,
                                     Success sucessedBlock, Failure failedBlock);
  void userCancelOrderByOrderId(const std::string& orderId, Success sucessedBlock, Failure failedBlock);
  void userGetOrderInfoWithOrderId(const std::string& orderId, int imageHeight, int imageWidth,
                                   OrderInfoSuccess sucessedBlock, Failure failedBlock);
  // The service's split of a bill; "data" carries "thirdPaymentAmount", "ovbDeduction",
  // "userAccountDeduction" and "ovbDiscountRmb".
  void userCalculatePaymentWithOrderId(const std::string& orderId, const std::string& amount,
                                       const std::string& chosenPrivilegeIds, const std::string& balance,
                                       const std::string& ovbBalance, Success sucessedBlock, Failure failedBlock);
  // Pays a bill with the values of the latest calculation. The service's key for the bill
  // amount is "ammout".
  void userPayOrderWithChosenPrivilegeIds(const std::string& chosenPrivilegeIds, const std::string& ammout,
                                          const std::string& orderId, const std::string& balance,
                                          const std::string& ovbBalance, const std::string& ovbDeduction,
                                          const std::string& paymentPlatform,
                                          const std::string& thirdPaymentAmount,
                                          const std::string& userAccountDeduction, int imageHeight,
                                          int imageWidth, OrderStatusSuccess sucessedBlock, Failure failedBlock);

  // ---- goods orders ----

  void usergetProductTradeOrderWithPageNumber(int pageNumber, ProductOrderListSuccess sucessedBlock,
                                              Failure failedBlock);
  // Nothing calls it; kept with the save for completeness.
  void userGetOrderTradeAddressSucessedBlock(Success sucessedBlock, Failure failedBlock);
  // Saves the delivery address dictionary as it is; "data" is the saved address with its "id".
  void userPostOrderTradeAddressWithPara(const Json& para, Success sucessedBlock, Failure failedBlock);
  void userGetProductOrderInfoWithAdId(const std::string& adId, int imageHeight, int imageWidth,
                                       Success sucessedBlock, Failure failedBlock);
  void userGetProductOrderCalculateWithAdId(const std::string& adId, const std::string& commodityPrice,
                                            const std::string& commodityExpressFee, const std::string& ovbAmount,
                                            const std::string& ovbBalance, const std::string& quantity,
                                            const std::string& balance, Success sucessedBlock,
                                            Failure failedBlock);
  void userPayProductOrderWithAdId(const std::string& adId, const std::string& quantity,
                                   const std::string& balance, const std::string& ovbBalance,
                                   const std::string& ovbDeduction, const std::string& paymentPlatform,
                                   const std::string& thirdPaymentAmount, const std::string& userAccountDeduction,
                                   const std::string& userMessage, const std::string& userDistrictId,
                                   int imageHeight, int imageWidth, Success sucessedBlock, Failure failedBlock);
  void userGetProductOrderDetailWithOrderId(const std::string& orderId, int imageHeight, int imageWidth,
                                            Success sucessedBlock, Failure failedBlock);
  void userDeleteProductOrderWithOrderId(const std::string& orderId, Success sucessedBlock, Failure failedBlock);
  void userReceivedProductWithOrderId(const std::string& orderId, Success sucessedBlock, Failure failedBlock);

 protected:
  RKDataHelper_UserTrade() = default;
  ~RKDataHelper_UserTrade() = default;
};
