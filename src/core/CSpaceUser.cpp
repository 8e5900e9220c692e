#include "core/CSpaceUser.h"

// stub: replaced by the implementation

CSpaceUser::CSpaceUser() = default;

CSpaceUser::~CSpaceUser() = default;
