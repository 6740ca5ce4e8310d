/*
 * Sends webhook posts one at a time from a queue whose front is the post under way or waiting for
 * its retry. Post adds to the back and starts SendNext if nothing is running. The reply ends in
 * Done, which either removes the front and goes on to the next, or arms the timer that calls
 * SendNext again.
 */
#include "qt/webhook_sender.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <fmt/format.h>

namespace sv {

WebhookSender::WebhookSender(Log log) : log_(std::move(log)) {
  retry_.setSingleShot(true);
  connect(&retry_, &QTimer::timeout, this, [this] { SendNext(); });
}

std::string WebhookSender::Where(const std::string& url) {
  const QUrl u(QString::fromStdString(url));
  return u.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
      .toString()
      .toStdString();
}

void WebhookSender::Post(const std::string& url, const std::string& json) {
  const QUrl u(QString::fromStdString(url));
  if (!u.isValid() || (u.scheme() != "http" && u.scheme() != "https") || u.host().isEmpty()) {
    log_(fmt::format("Webhook {}: not an http:// or https:// address", Where(url)));
    return;
  }
  // While a post is under way Done still needs the front entry, so the one behind it is dropped
  // instead.
  if (queue_.size() >= kMaxQueued) queue_.erase(queue_.begin() + (busy_ ? 1 : 0));
  queue_.push_back({url, json, 0});
  if (!busy_ && !retry_.isActive()) SendNext();
}

void WebhookSender::SendNext() {
  if (busy_ || queue_.empty()) return;
  busy_ = true;
  Post_& p = queue_.front();
  ++p.attempt;
  QNetworkRequest request(QUrl(QString::fromStdString(p.url)));
  request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
  request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Sorvanta"));
  request.setTransferTimeout(static_cast<int>(timeout_.count()));
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  QNetworkReply* reply = network_.post(request, QByteArray::fromStdString(p.json));
  connect(reply, &QNetworkReply::finished, this, [this, reply] {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status < 300) {
      Done(true, false, {});
    } else if (status >= 400 && status < 500) {
      // The address answered that it will not take this: posting it again changes nothing.
      Done(false, false, fmt::format("HTTP status {}", status));
    } else {
      Done(false, true, status != 0 ? fmt::format("HTTP status {}", status) : reply->errorString().toStdString());
    }
  });
}

void WebhookSender::Done(bool ok, bool retry, const std::string& why) {
  busy_ = false;
  Post_& p = queue_.front();
  const std::string where = Where(p.url);
  // A new address starts as false, so one that works from its first post logs nothing.
  bool& failing = failing_[where];
  if (ok) {
    if (failing) log_(fmt::format("Webhook {} answers again", where));
    failing = false;
    queue_.pop_front();
    SendNext();
    return;
  }
  if (!failing) log_(fmt::format("Webhook {} failing ({}): trying again with back-off", where, why));
  failing = true;
  if (!retry || p.attempt >= kAttempts) {
    queue_.pop_front();
    SendNext();
    return;
  }
  // With the defaults the waits are 1000, 2000 and 4000 ms after the first three failures; the
  // fourth drops the post above.
  retry_.start(static_cast<int>(backOff_.count() << (p.attempt - 1)));
}

}  // namespace sv
