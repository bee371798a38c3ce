#pragma once

#include <memory>
#include <utility>

namespace ics307 {

// Lets work that waits elsewhere (posted to another thread's queue, a
// worker's callback, an asynchronous handler) find out whether the object
// that sent it is still there. The object holds a LifeToken<T> made with
// `this`; a Handle taken from it locks to the object until the token ends
// (End(), or the token's own end with the object), then to nullptr.
//
// The threads:
// - handle() may be called on any thread, also while another thread ends
//   the token: it copies a handle made once, which never changes.
// - A Handle may be copied, kept and let go of on any thread.
// - Lock() says whether the token has ended; it does not keep the object
//   alive. A pointer it gives may be used only where the token cannot end
//   meanwhile: on the thread that ends it (the object's own), or on another
//   thread that the object stops and waits for before its token ends.
// - End() is called on the object's thread; once it returns, every Lock()
//   on that thread gives nullptr.
template <typename T>
class LifeToken {
 public:
  class Handle {
   public:
    Handle() = default;  // locks to nothing
    // The object, or nullptr once its token has ended.
    T* Lock() const {
      const std::shared_ptr<T* const> life = life_.lock();
      return life ? *life : nullptr;
    }
    bool expired() const { return life_.expired(); }

   private:
    friend class LifeToken;
    explicit Handle(std::weak_ptr<T* const> life) : life_(std::move(life)) {}
    std::weak_ptr<T* const> life_;
  };

  explicit LifeToken(T* owner) : life_(std::make_shared<T* const>(owner)), handle_(life_) {}
  LifeToken(const LifeToken&) = delete;
  LifeToken& operator=(const LifeToken&) = delete;

  Handle handle() const { return handle_; }
  // Ends the token before the object's other members go.
  void End() { life_.reset(); }

 private:
  std::shared_ptr<T* const> life_;
  const Handle handle_;  // what handle() copies; never changes
};

}  // namespace ics307
