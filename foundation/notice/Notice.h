// A fact with one owner that others follow: the owner tells, each listener hears. A listener subscribes when it is
// made and leaves when it ends, also while a notice is being heard; a listener made while a notice is heard hears the
// next one; once the notice itself ends its listeners hear nothing more.
#pragma once

#include <algorithm>
#include <functional>
#include <vector>

template <class... Args> class TNotice {
public:
  // An ear: hears every notice from its making to its end (or to the end of the notice).
  class TListener {
  public:
    TListener(TNotice& notice, std::function<void(Args...)> heard) : fNotice(&notice), fHeard(std::move(heard)) {
      notice.fListeners.push_back(this);
    }
    ~TListener() {
      if (!fNotice) return;
      auto& listeners = fNotice->fListeners;
      const auto it = std::find(listeners.begin(), listeners.end(), this);
      if (it == listeners.end()) return;
      // While a notice is heard the list keeps its places: a gap until the telling ends.
      if (fNotice->fTelling > 0)
        *it = nullptr;
      else
        listeners.erase(it);
    }
    TListener(const TListener&) = delete;
    TListener& operator=(const TListener&) = delete;

  private:
    friend class TNotice;
    TNotice* fNotice;
    std::function<void(Args...)> fHeard;
  };

  TNotice() = default;
  ~TNotice() {
    for (TListener* listener : fListeners)
      if (listener) listener->fNotice = nullptr;
  }
  TNotice(const TNotice&) = delete;
  TNotice& operator=(const TNotice&) = delete;

  // Every listener there when the telling starts hears it, in the order they subscribed.
  void Tell(Args... args) {
    ++fTelling;
    const size_t count = fListeners.size();
    for (size_t i = 0; i < count; ++i)
      if (TListener* listener = fListeners[i]) listener->fHeard(args...);
    if (--fTelling == 0) std::erase(fListeners, nullptr);
  }

private:
  std::vector<TListener*> fListeners;
  int fTelling = 0;
};
