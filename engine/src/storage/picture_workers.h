// Decoding pictures off the main loop: a few threads that each take the next file of the batch
// they were handed and turn it into a picture. They touch nothing else (no cache, no scene, no
// game), so the game's logic stays on the main loop.
#pragma once

#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/render.h"
#include "engine/storage.h"

namespace engine {

class PictureWorkers {
  public:
    struct Job {
        std::string file;                  // the name the game asks for
        std::filesystem::path path;        // where it was found on the search path
        std::shared_ptr<Texture> picture;  // null when it could not be decoded
        std::size_t bytes = 0;             // its decoded pixels, as far as known before decoding
        enum class State { Skip, Waiting, Decoding, Done } state = State::Skip;
        bool byWorker = false;  // decoded off the main loop
    };

    PictureWorkers() = default;
    ~PictureWorkers();
    PictureWorkers(const PictureWorkers&) = delete;
    PictureWorkers& operator=(const PictureWorkers&) = delete;

    // Whether this build can decode off the main loop at all (a browser without threads
    // cannot).
    static bool available();
    // Starts the threads if they are not running (they take memory: not in a frame of play).
    void start();
    bool started() const { return !threads_.empty(); }

    // Hands the jobs in state Waiting over, to be decoded by `renderer` (or as the renderer
    // draws when it is null). `jobs` stays put and is changed only through take() until
    // finish() returns. Takes no memory.
    void begin(std::vector<Job>& jobs, Renderer* renderer);
    bool busy() const { return jobs_ != nullptr; }
    // The batch's job for `file`, decoded: waits while a worker decodes it, or decodes it on
    // this thread when no worker has taken it yet. Null when the batch has no such job.
    Job* take(std::string_view file);
    // Ends the batch: no more jobs are handed out, and those being decoded are waited for.
    void finish();
    // Waits until every job of the batch has been taken and decoded.
    void waitAll();

  private:
    void work();
    std::shared_ptr<Texture> decode(const Job& job) const;

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;  // a batch came, or the threads are to stop
    std::condition_variable done_;  // a job was decoded
    std::vector<Job>* jobs_ = nullptr;
    Renderer* renderer_ = nullptr;
    std::size_t next_ = 0;  // the first job no one has taken yet
    int decoding_ = 0;      // jobs the workers are decoding now
    bool stop_ = false;
};

}  // namespace engine
