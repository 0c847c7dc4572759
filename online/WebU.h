#pragma once

class TWebObj {
};
