/*
 * Decodes a batch of pictures on a few threads while the caller may collect single results early.
 * begin() publishes the batch and wakes the workers, each work() loop claims jobs by moving next_
 * on, and take() fetches one job or decodes it itself. The mutex guards the batch pointer, the
 * counters and the job states, and is let go only while a picture is being decoded.
 */
#include "storage/picture_workers.h"

#include <algorithm>

#include "backend/decode.h"

namespace engine {

bool PictureWorkers::available() {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    return false;
#else
    return true;
#endif
}

PictureWorkers::~PictureWorkers() {
    {
        // Set under the lock, so a worker about to sleep cannot miss it. One that is decoding
        // still stores its result before it stops, so the batch's vector has to outlive the join.
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) {
        t.join();
    }
}

void PictureWorkers::start() {
    if (!available() || started()) {
        return;
    }
    // A core is left for the main loop, and more than a few threads would only wait for the
    // disk and each other.
    const unsigned cores = std::thread::hardware_concurrency();
    // hardware_concurrency() may return 0 when unknown, which gives one thread; 4 cores give 3, 16
    // give 4.
    const unsigned count = std::clamp(cores > 1 ? cores - 1 : 1u, 1u, 4u);
    for (unsigned i = 0; i < count; ++i) {
        threads_.emplace_back([this] { work(); });
    }
}

void PictureWorkers::begin(std::vector<Job>& jobs, Renderer* renderer) {
    // Workers may still hold references into the previous batch, so that one ends first.
    finish();
    {
        std::lock_guard lock(mutex_);
        jobs_ = &jobs;
        renderer_ = renderer;
        next_ = 0;
    }
    wake_.notify_all();
}

std::shared_ptr<Texture> PictureWorkers::decode(const Job& job) const {
    return renderer_ ? renderer_->loadTexture(job.path, job.file)
                     : backend::decodePicture(job.path, job.file);
}

void PictureWorkers::work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || (jobs_ && next_ < jobs_->size()); });
        if (stop_) {
            return;
        }
        Job& job = (*jobs_)[next_++];
        if (next_ == jobs_->size()) {
            done_.notify_all();  // all handed out: someone may wait for the end of the batch
        }
        // Skipped, or already claimed by take().
        if (job.state != Job::State::Waiting) {
            continue;
        }
        job.state = Job::State::Decoding;
        // Counted before the lock is released, so finish() and waitAll() cannot miss this job.
        ++decoding_;
        lock.unlock();
        std::shared_ptr<Texture> picture = decode(job);
        lock.lock();
        job.picture = std::move(picture);
        job.byWorker = true;
        job.state = Job::State::Done;
        --decoding_;
        done_.notify_all();
    }
}

PictureWorkers::Job* PictureWorkers::take(std::string_view file) {
    std::unique_lock lock(mutex_);
    if (!jobs_) {
        return nullptr;
    }
    const auto it = std::find_if(jobs_->begin(), jobs_->end(), [file](const Job& j) {
        return j.file == file && j.state != Job::State::Skip;
    });
    if (it == jobs_->end()) {
        return nullptr;
    }
    Job& job = *it;
    // Marking the job under the lock makes a worker that reaches it later pass over it. This
    // decode is not counted in decoding_, so finish() has to be called from the same thread as
    // take().
    if (job.state == Job::State::Waiting) {
        // No worker got to it yet: decoding it here is as quick as waiting for one.
        job.state = Job::State::Decoding;
        lock.unlock();
        std::shared_ptr<Texture> picture = decode(job);
        lock.lock();
        job.picture = std::move(picture);
        job.byWorker = false;
        job.state = Job::State::Done;
        return &job;
    }
    done_.wait(lock, [&job] { return job.state == Job::State::Done; });
    return &job;
}

void PictureWorkers::finish() {
    std::unique_lock lock(mutex_);
    if (!jobs_) {
        return;
    }
    // Leaves the workers nothing to claim; jobs not reached stay Waiting, without a picture.
    next_ = jobs_->size();
    done_.wait(lock, [this] { return decoding_ == 0; });
    jobs_ = nullptr;
    renderer_ = nullptr;
}

// Needs started threads, as only workers move next_ on. The batch stays open, so take() can still
// fetch from it.
void PictureWorkers::waitAll() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return !jobs_ || (next_ >= jobs_->size() && decoding_ == 0); });
}

}  // namespace engine
