#pragma once
// References that read empty once their target is destroyed. Every object and
// component owns a life token; a Ref shares it and checks it on each access,
// so "empty or destroyed" is one test.
#include <cstdint>
#include <memory>

namespace Kelvane::Engine {

// A spent clone made new for the next one keeps its token and starts a new
// life: references taken in an earlier life keep reading empty, and the
// token is never made again.
struct LifeToken {
    bool alive = true;
    std::uint64_t life = 0;
};

// Objects and components make their token when the first reference to them
// is taken: most never get one, and a load then allocates and frees less.
inline std::shared_ptr<LifeToken> makeLifeToken(bool alive) {
    auto token = std::make_shared<LifeToken>();
    token->alive = alive;
    return token;
}

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U>
    Ref(const Ref<U>& other) : ptr_(other.ptr_), token_(other.token_), life_(other.life_) {}

    void reset(T* target = nullptr) {
        ptr_ = target;
        token_ = target ? lifeTokenOf(*target) : nullptr;
        life_ = token_ ? token_->life : 0;
    }
    T* get() const { return (token_ && token_->alive && token_->life == life_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> token_;
    std::uint64_t life_ = 0;
};

}  // namespace Kelvane::Engine
