#include "engine/hit_stream.h"

#include <algorithm>
#include <utility>

namespace sv {

HitStream::Registration& HitStream::Registration::operator=(Registration&& other) noexcept {
  if (this != &other) {
    Cancel();
    drop_ = std::exchange(other.drop_, nullptr);
  }
  return *this;
}

void HitStream::Registration::Cancel() {
  if (drop_) drop_();
  drop_ = nullptr;
}

HitStream::Registration HitStream::Listen(Listener listener) {
  auto entry = std::make_shared<Listener>(std::move(listener));
  listeners_.push_back(entry);
  Registration registration;
  // The stream may go before the registration does (a test's engine); then there is nothing to drop.
  std::weak_ptr<bool> alive = alive_;
  registration.drop_ = [this, alive, weak = std::weak_ptr<Listener>(entry)] {
    if (alive.expired()) return;
    const auto gone = weak.lock();
    std::erase_if(listeners_, [&](const std::shared_ptr<Listener>& l) { return l == gone || !l; });
  };
  return registration;
}

void HitStream::Announce(const HitEvent& event) {
  // A copy: a listener that registers or cancels while it is told does not disturb the walk.
  const std::vector<std::shared_ptr<Listener>> now = listeners_;
  for (const auto& listener : now) {
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end()) continue;
    (*listener)(event);
  }
}

}  // namespace sv
