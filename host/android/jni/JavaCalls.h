// The game's calls into Java: static methods looked up by class, name and signature through
// JNI, on the Java virtual machine recorded when the library was loaded.
#pragma once

#include <jni.h>

#include <optional>
#include <string>
#include <string_view>

namespace javahost {

void setJavaVM(JavaVM* vm);
// This thread's environment, attaching the thread when it is not yet known to the VM; null
// before the library was loaded by a VM.
JNIEnv* currentEnv();

// Calls a static method with no argument or one string argument. The method's own return
// value is ignored. Returns false, with nothing called, when the class or method is missing
// or the signature is not one the game uses; an exception the method throws is cleared.
bool callStatic(std::string_view cls, std::string_view method, std::string_view signature,
                const std::optional<std::string>& arg);
// Calls a static method that takes two strings and returns nothing (the host's alert).
bool callStatic2(std::string_view cls, std::string_view method, const std::string& first,
                 const std::string& second);

// A Java string as UTF-8 (the modified UTF-8 that JNI hands out); empty for null.
std::string toStdString(JNIEnv* env, jstring text);

}  // namespace javahost
