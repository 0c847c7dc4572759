#pragma once

class TAcctObj {
};
