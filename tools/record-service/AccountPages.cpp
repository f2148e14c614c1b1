#include "AccountPages.h"

#include <array>

namespace RecordService {

namespace {

// The sign-up form. Its user-name fields carry the same ids as the top-up form's on purpose: the
// program must leave them alone all the same.
constexpr std::string_view kSignUp = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>会员注册</title>
<style>body{font-family:sans-serif;font-size:13px;margin:12px}label{display:inline-block;width:90px}
p{margin:6px 0}.note{color:#666}</style></head>
<body>
<h3>会员注册</h3>
<form action="/reg.htm" method="get">
<p><label for="Username1">用户名：</label><input id="Username1" name="user" size="20"></p>
<p><label for="Username2">确认用户名：</label><input id="Username2" name="user2" size="20"></p>
<p><label for="pwd">密码：</label><input id="pwd" name="pwd" type="password" size="20"></p>
<p><label for="unit">单位名称：</label><input id="unit" name="unit" size="32"></p>
<p><label for="tel">联系电话：</label><input id="tel" name="tel" size="20"></p>
<p><input type="submit" value="注册"></p>
</form>
<p class="note">这是替身服务的注册页：提交后什么也不会发生。</p>
</body></html>
)";

// The top-up form: both user-name fields, the card number and its password, a notice in a frame, and a
// script that writes the date into the page. Tall enough that it would scroll if it were let.
constexpr std::string_view kTopUp = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>卡号充值</title>
<style>body{font-family:sans-serif;font-size:13px;margin:12px}label{display:inline-block;width:90px}
p{margin:6px 0}iframe{width:360px;height:60px;border:1px solid #ccc}</style></head>
<body>
<h3>用户充值</h3>
<form action="/Usercenter/Card_Recharge.asp" method="get">
<p><label for="Username1">用户名：</label><input id="Username1" name="user" size="20"></p>
<p><label for="Username2">确认用户名：</label><input id="Username2" name="user2" size="20"></p>
<p><label for="card">充值卡号：</label><input id="card" name="card" size="24"></p>
<p><label for="cardpwd">充值密码：</label><input id="cardpwd" name="cardpwd" type="password" size="24"></p>
<p><input type="submit" value="充值"></p>
</form>
<iframe src="/Usercenter/notice.htm"></iframe>
<p id="today"></p>
<script>document.getElementById("today").textContent = "今天是 " + new Date().toLocaleDateString("zh-CN");</script>
<div style="height:600px"></div>
<p>页尾</p>
</body></html>
)";

constexpr std::string_view kNotice = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"></head>
<body style="font-family:sans-serif;font-size:12px;margin:4px">充值卡可在各地图书馆服务中心购买。</body></html>
)";

// For tests: every script dialog a page can raise, one after the other, as the page loads; the title
// says the script went on past them.
constexpr std::string_view kDialogs = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>dialogs</title></head>
<body>
<input id="Username1"><input id="Username2">
<script>
alert("警告");
var agreed = confirm("确定吗？");
var answer = prompt("请输入", "默认");
window.onbeforeunload = function () { return "离开吗？"; };
document.title = "after dialogs " + agreed + " " + answer;
</script>
</body></html>
)";

constexpr std::array<AccountPage, 4> kPages = {{
    {"/reg.htm", kSignUp},
    {"/Usercenter/Card_Recharge.asp", kTopUp},
    {"/Usercenter/notice.htm", kNotice},
    {"/test/dialogs.htm", kDialogs},
}};

}  // namespace

const AccountPage* AccountPages(std::size_t& count) {
    count = kPages.size();
    return kPages.data();
}

}  // namespace RecordService
