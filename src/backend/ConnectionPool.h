// A fixed set of database connections lent out one at a time.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace luvora::backend {

// Lends connections to threads and blocks a borrower until one is available. Borrow hands out a
// Lease, and the lease's destructor gives the connection back through Return, or gives back null
// after Discard. Idle connections, missing ones and those out on lease add up to the size given at
// construction, with one mutex guarding the counts. The pool must outlive its leases, because each
// holds a reference to it.
template <typename Connection>
class ConnectionPool {
public:
    /// Lends one connection for the lifetime of the lease; returns it on destruction.
    class Lease {
    public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : pool_(pool), connection_(std::move(connection)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() {
            // The broken connection is closed here, before Return takes the mutex.
            if (discard_) connection_.reset();
            pool_.Return(std::move(connection_));
        }
        Connection& operator*() { return *connection_; }
        Connection* operator->() { return connection_.get(); }
        /// Drops a broken connection; the pool opens a fresh one in its place.
        void Discard() { discard_ = true; }

    private:
        friend class ConnectionPool;
        ConnectionPool& pool_;
        std::unique_ptr<Connection> connection_;
        bool discard_ = false;
    };

    using Factory = std::function<std::unique_ptr<Connection>()>;

    ConnectionPool(std::size_t size, Factory factory) : factory_(std::move(factory)), size_(size) {
        for (std::size_t i = 0; i < size; ++i) idle_.push_back(factory_());
    }

    Lease Borrow() {
        std::unique_lock lock(mutex_);
        available_.wait(lock, [&] { return !idle_.empty() || missing_ > 0; });
        if (idle_.empty()) {
            // Claims the vacancy before unlocking, so two borrowers cannot fill the same one, and
            // other threads can borrow or return while the connection opens.
            --missing_;
            lock.unlock();
            try {
                return Lease(*this, factory_());
            } catch (...) {
                std::lock_guard relock(mutex_);
                // A failed open gives the vacancy back and wakes a waiter; otherwise the pool
                // would shrink by one with each failure.
                ++missing_;
                available_.notify_one();
                throw;
            }
        }
        auto connection = std::move(idle_.back());
        idle_.pop_back();
        return Lease(*this, std::move(connection));
    }

    std::size_t Size() const { return size_; }

private:
    void Return(std::unique_ptr<Connection> connection) {
        std::lock_guard lock(mutex_);
        if (connection) {
            idle_.push_back(std::move(connection));
        } else {
            ++missing_;
        }
        available_.notify_one();
    }

    Factory factory_;
    std::size_t size_;
    std::mutex mutex_;
    std::condition_variable available_;
    std::vector<std::unique_ptr<Connection>> idle_;
    std::size_t missing_ = 0;
};

}  // namespace luvora::backend
