// Shows an error a view caught while it worked for the user, without unwinding through Qt's code.
#pragma once

namespace maaref {

// Hands the error being handled (call from a catch block) to the application's default error
// report and returns. Without a TApplication there is no report to show it, so it is thrown on.
void reportCurrentError();

}  // namespace maaref
