// The login values every request reads: the chosen endpoint's base URL and the account's user name and
// password, each in the form in which it is sent. The password lives only in memory.
#pragma once

#include <string>
#include <string_view>

namespace Service {

class Session {
  public:
    const std::u16string& ServiceBaseUrl() const { return baseUrl_; }
    const std::u16string& ServiceUser() const { return user_; }
    const std::u16string& ServicePassword() const { return password_; }

    // Set before the login request is sent, whether or not the login then succeeds.
    void SetServiceBaseUrl(std::u16string_view baseUrl) { baseUrl_ = baseUrl; }

    // Set after a successful login, from the texts as typed: they are percent-encoded here, once.
    void SetCredentials(std::u16string_view user, std::u16string_view password);

  private:
    std::u16string baseUrl_;
    std::u16string user_;
    std::u16string password_;
};

// The password lives in this process's memory once typed: a crash must not write it into a core file.
// Turns core dumps off for the process (no core file, whatever the system's core pattern); true when
// the system took both settings.
bool KeepSecretsOutOfCoreDumps();

}  // namespace Service
