#pragma once

class TFtpObj {
};
