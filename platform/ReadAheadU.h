#pragma once
// Long reads made on threads of their own while the caller uses what they
// made, so that reading the database and writing a file overlap. Piece i
// of n is made on one of the threads, each with a side connection of its
// own, at most a few pieces ahead of the one the caller takes; Take(i)
// hands the pieces over in order, waiting for each. A failure reaches Take
// as the exception it was. Side connections see only what is committed:
// while the transaction has work of its own, and when no side connection
// can be had, Take makes each piece itself on the transaction's connection,
// as it does with a piece no thread has begun.

#include <QThread>
#include <condition_variable>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/DataSetU.h"

template <class T> class TReadAhead {
public:
    // A thread's maker of pieces, made once for each connection it reads on.
    using TMaker = std::function<T(int piece)>;
    using TMakerOf = std::function<TMaker(const QSqlDatabase &)>;

    TReadAhead(TDatabase *db, TTransaction *tx, int pieces, TMakerOf makerOf)
        : Db(db), Pieces(pieces), MakerOf(std::move(makerOf))
    {
        const bool own = tx && (tx->Dirty() || tx->WorkDepth() > 0);
        const int threads = own || pieces < 2 ? 0 : std::clamp(QThread::idealThreadCount() - 1, 1, 3);
        Ahead = 2 * threads;
        for (int t = 0; t < threads; ++t) {
            std::lock_guard g(Lock);
            ++Live;
            try {
                Threads.emplace_back([this] { Run(); });
            } catch (const std::system_error &) {
                --Live; // no thread to be had: the others, or the caller, read
                break;
            }
        }
    }
    ~TReadAhead()
    {
        {
            std::lock_guard g(Lock);
            Stop = true;
        }
        Changed.notify_all();
        for (std::thread &t : Threads)
            t.join();
    }
    TReadAhead(const TReadAhead &) = delete;
    TReadAhead &operator=(const TReadAhead &) = delete;

    T Take(int piece)
    {
        std::unique_lock lock(Lock);
        Taken = piece;
        Changed.notify_all();
        for (;;) {
            const auto it = Done.find(piece);
            if (it != Done.end()) {
                TResult r = std::move(it->second);
                Done.erase(it);
                if (r.Error)
                    std::rethrow_exception(r.Error);
                return std::move(*r.Value);
            }
            // A piece no thread has begun (they are still connecting, or
            // have no time) the caller makes rather than waits for.
            if (Next <= piece) {
                Next = piece + 1;
                lock.unlock();
                if (!Own)
                    Own = MakerOf(Db->Connection());
                return Own(piece);
            }
            Changed.wait(lock);
        }
    }

private:
    struct TResult {
        std::optional<T> Value;
        std::exception_ptr Error;
    };

    void Run()
    {
        std::optional<TSideConnection> side;
        TMaker make;
        try {
            side.emplace(*Db);
            make = MakerOf(side->Db());
        } catch (...) {
            // Without a connection of its own the thread leaves the pieces
            // to the others, or to the caller.
            std::lock_guard g(Lock);
            --Live;
            Changed.notify_all();
            return;
        }
        for (;;) {
            int piece;
            {
                std::unique_lock lock(Lock);
                Changed.wait(lock, [&] { return Stop || Next >= Pieces || Next < Taken + Ahead; });
                if (Stop || Next >= Pieces)
                    break;
                piece = Next++;
            }
            TResult r;
            try {
                r.Value.emplace(make(piece));
            } catch (...) {
                r.Error = std::current_exception();
            }
            std::lock_guard g(Lock);
            Done.emplace(piece, std::move(r));
            Changed.notify_all();
        }
        make = nullptr;
        side.reset();
        std::lock_guard g(Lock);
        --Live;
        Changed.notify_all();
    }

    TDatabase *Db;
    const int Pieces;
    TMakerOf MakerOf;
    TMaker Own;
    int Ahead = 0;
    std::mutex Lock;
    std::condition_variable Changed;
    std::map<int, TResult> Done;
    int Next = 0, Taken = 0, Live = 0;
    bool Stop = false;
    std::vector<std::thread> Threads;
};
