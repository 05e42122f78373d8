#include "checking/PageChecker.h"

#include "checking/Validator.h"

void CPageChecker::Check(CPage& page) {
    CValidator validator;
    validator.CheckPage(&page);
}
