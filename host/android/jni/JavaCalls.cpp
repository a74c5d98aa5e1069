/*
 * Turns a class name, method name and signature into one JNI call on whichever thread asks. The VM
 * pointer stored at load time is the only state shared between threads; until it is set, each call
 * returns false. A call checks its signature first, then gets the thread's environment, class,
 * method id and string arguments in that order, giving up at the first that fails. Pending Java
 * exceptions are cleared on the way out, because most JNI functions may not be called while one is
 * pending.
 */
#include "JavaCalls.h"

#include <atomic>

namespace javahost {

namespace {

std::atomic<JavaVM*> theVM{nullptr};

// Local references of one call, released when it is done.
class LocalRefs {
  public:
    // A thread attached from native code has no Java frame whose return would free its local
    // references, so they are deleted here instead of piling up.
    explicit LocalRefs(JNIEnv* env) : env_(env) {}
    ~LocalRefs() {
        for (int i = 0; i < count_; ++i) {
            env_->DeleteLocalRef(refs_[i]);
        }
    }
    LocalRefs(const LocalRefs&) = delete;
    LocalRefs& operator=(const LocalRefs&) = delete;
    template <class T>
    T keep(T ref) {
        // Null passes through unrecorded, so callers can wrap a JNI call directly and test its
        // result afterwards.
        if (ref && count_ < kMax) {
            refs_[count_++] = ref;
        }
        return ref;
    }

  private:
    // Neither caller keeps more than three: the class plus two strings, or the class, one string
    // and the answer.
    static constexpr int kMax = 4;
    JNIEnv* env_;
    jobject refs_[kMax] = {};
    int count_ = 0;
};

bool clearedException(JNIEnv* env) {
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        return true;
    }
    return false;
}

}  // namespace

void setJavaVM(JavaVM* vm) {
    theVM.store(vm);
}

JNIEnv* currentEnv() {
    JavaVM* vm = theVM.load();
    if (!vm) {
        return nullptr;
    }
    void* env = nullptr;
    // GetEnv tells an attached thread from a detached one; only a detached one is attached, and
    // any other state gives null.
    const jint state = vm->GetEnv(&env, JNI_VERSION_1_4);
    if (state == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    if (state == JNI_EDETACHED && vm->AttachCurrentThread(&env, nullptr) == JNI_OK) {
        return static_cast<JNIEnv*>(env);
    }
    return nullptr;
}

bool callStatic(std::string_view cls, std::string_view method, std::string_view signature,
                const std::optional<std::string>& arg) {
    // The game's signatures: no argument or one string, returning nothing or an object.
    const bool takesString = signature.starts_with("(Ljava/lang/String;)");
    if (!takesString && !signature.starts_with("()")) {
        return false;
    }
    // For "(Ljava/lang/String;)V" close is 19 and returns is 'V'. An array, '[', is an object to
    // JNI and takes the same path as 'L'.
    const std::size_t close = signature.find(')');
    const char returns = close + 1 < signature.size() ? signature[close + 1] : '\0';
    if (returns != 'V' && returns != 'L' && returns != '[') {
        return false;
    }

    JNIEnv* env = currentEnv();
    if (!env) {
        return false;
    }
    LocalRefs refs(env);
    // A string_view need not end in a zero byte, which JNI requires, hence the temporary strings.
    const jclass klass = refs.keep(env->FindClass(std::string(cls).c_str()));
    if (!klass) {
        clearedException(env);
        return false;
    }
    const jmethodID id =
        env->GetStaticMethodID(klass, std::string(method).c_str(), std::string(signature).c_str());
    if (!id) {
        clearedException(env);
        return false;
    }
    jstring text = nullptr;
    if (takesString) {
        // A missing argument reaches Java as an empty string, not as null.
        text = refs.keep(env->NewStringUTF(arg ? arg->c_str() : ""));
        if (!text) {
            clearedException(env);
            return false;
        }
    }
    // A method that returns an object is called as one, and its answer dropped: calling it
    // as a void method would not match what the VM expects of the call.
    if (returns == 'V') {
        if (takesString) {
            env->CallStaticVoidMethod(klass, id, text);
        } else {
            env->CallStaticVoidMethod(klass, id);
        }
    } else {
        const jobject answer = takesString ? env->CallStaticObjectMethod(klass, id, text)
                                           : env->CallStaticObjectMethod(klass, id);
        refs.keep(answer);
    }
    // The method has run by now, so the result is true even if it threw.
    clearedException(env);
    return true;
}

bool callStatic2(std::string_view cls, std::string_view method, const std::string& first,
                 const std::string& second) {
    JNIEnv* env = currentEnv();
    if (!env) {
        return false;
    }
    LocalRefs refs(env);
    const jclass klass = refs.keep(env->FindClass(std::string(cls).c_str()));
    if (!klass) {
        clearedException(env);
        return false;
    }
    const jmethodID id = env->GetStaticMethodID(klass, std::string(method).c_str(),
                                                "(Ljava/lang/String;Ljava/lang/String;)V");
    if (!id) {
        clearedException(env);
        return false;
    }
    const jstring a = refs.keep(env->NewStringUTF(first.c_str()));
    const jstring b = refs.keep(env->NewStringUTF(second.c_str()));
    if (!a || !b) {
        clearedException(env);
        return false;
    }
    env->CallStaticVoidMethod(klass, id, a, b);
    clearedException(env);
    return true;
}

std::string toStdString(JNIEnv* env, jstring text) {
    if (!text) {
        return {};
    }
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearedException(env);
        return {};
    }
    // Copied before the release, after which chars is no longer valid.
    std::string out(chars);
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

}  // namespace javahost
