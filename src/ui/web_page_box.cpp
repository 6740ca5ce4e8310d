/*
 * Fills three labels with one of three states: off, which the constructor sets and which stays
 * until a Show call, open with or without a token, or not opened with the reason.
 */
#include "ui/web_page_box.h"

namespace sv {

WebPageBox::WebPageBox() {
  window.SetCaption("Web page");
  window.SetBounds({2400, 2400, 7200, 2800});
  Where.SetCaption("The web page is off: start with --web [ADDRESS:]PORT, or set LISTEN in the [Web] section of "
                   "the configuration.");
  OKCmd.SetCaption("OK");
  OKCmd.onClick = [this] { window.Hide(); };
}

void WebPageBox::ShowOpen(const std::string& url, const std::filesystem::path& tokenFile, const std::string& token) {
  Where.SetCaption("Open on " + url);
  // The empty path alone decides this: `token` is then ignored, and its label is cleared so that
  // one from an earlier call does not stay.
  if (tokenFile.empty()) {
    Access.SetCaption("On this machine's own address: no token is asked for.");
    Token.SetCaption("");
    return;
  }
  Access.SetCaption("Every request needs this access token (kept in " + tokenFile.string() + "):");
  Token.SetCaption(token);
}

void WebPageBox::ShowNotOpened(const std::string& where, const std::string& why) {
  Where.SetCaption("Not opened on " + where + ": " + why);
  Access.SetCaption("");
  Token.SetCaption("");
}

}  // namespace sv
