#pragma once
// The application object: makes and frees the global objects, and carries
// the program's version, backup and name-repair commands.

#include <QString>
#include <functional>

class TAppObj {
public:
    // GlobalObj, ServerObj, SysObj, WebObj, DBObj, PrnObj, FtpObj, SetupObj,
    // in this order. When a constructor fails: "Unable to create Objects,
    // Brennick will terminate.", the application is told to end, and the
    // objects made so far stay.
    bool CreateObjects();
    // Frees them in reverse order.
    void DestroyObjects();
    void GetAppVersion();
    void BackupDB();
    void UpdateDB();
};

// Tells the application to end: the message loop stops as soon as it runs.
void ApplicationTerminate();
bool ApplicationTerminated();

// Called with each object's name before it is made; a test makes a
// constructor fail by throwing from it.
extern std::function<void(const QString &name)> OnCreateObject;

// How one global object that core does not know is made and freed (each
// through MakeObject and FreeObject); the composition root sets them. An
// unset maker fails the creation.
struct TObjectMaker {
    std::function<void()> Make;
    std::function<void()> Free;
};
extern TObjectMaker ServerObjMaker;
extern TObjectMaker WebObjMaker;

// Shows the creation failure and ends the application.
void ObjectCreationFailed();

// Makes one global or domain object with its default constructor.
template <class T>
void MakeObject(T *&slot, const char *name)
{
    if (OnCreateObject)
        OnCreateObject(QString::fromLatin1(name));
    slot = new T();
}

template <class T>
void FreeObject(T *&slot)
{
    delete slot;
    slot = nullptr;
}

// A contestant name split for the name repair.
struct TNameParts {
    QString First;
    QString Last;
    bool operator==(const TNameParts &) const = default;
};
TNameParts SplitRiderName(const QString &RName);
