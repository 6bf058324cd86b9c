/*
 * Looks through a list of folders for a shared library that exports both the signing and the
 * verifying function, and keeps the first complete pair for the rest of the process.
 */
#include "platform/foundation/RsaModule.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>

namespace foundation::rsamodule {

Functions loadFrom(const std::vector<std::string>& places) {
  for (const std::string& place : places) {
    // Stays loaded for the rest of the process: the functions are used after `module` is gone.
    QLibrary module(QDir(QString::fromStdString(place)).filePath("liborvalo_rsa"));
    if (!module.load()) continue;
    Functions found;
    found.sign = reinterpret_cast<orvalo_rsa_sha1_sign_fn>(module.resolve(ORVALO_RSA_SHA1_SIGN));
    found.verify = reinterpret_cast<orvalo_rsa_sha1_verify_fn>(module.resolve(ORVALO_RSA_SHA1_VERIFY));
    // A library lacking either function is unloaded and the next folder tried.
    if (found.loaded()) return found;
    module.unload();
  }
  return {};
}

const Functions& functions() {
  // Initialised once even with concurrent callers; a failed search is kept too and not repeated.
  static const Functions instance = [] {
    std::vector<std::string> places;
    // applicationDirPath() needs an existing application object.
    if (QCoreApplication::instance()) places.push_back(QCoreApplication::applicationDirPath().toStdString());
    places.push_back(ORVALO_MODULE_DIR);
    Functions found = loadFrom(places);
    if (!found.loaded()) qWarning() << "signatures: the RSA module cannot be loaded; nothing can be signed";
    return found;
  }();
  return instance;
}

}  // namespace foundation::rsamodule
